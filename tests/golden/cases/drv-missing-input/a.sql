-- [tamzo] noparse=1
DO SOMETHING;
