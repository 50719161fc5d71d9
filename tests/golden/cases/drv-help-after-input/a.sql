-- [tamzo] noparse=1
NOT PARSED ;
