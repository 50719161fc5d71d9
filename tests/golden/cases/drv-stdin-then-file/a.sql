-- [tamzo] noparse=1
FROM FILE;
