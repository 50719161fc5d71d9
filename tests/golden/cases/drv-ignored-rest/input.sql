-- [tamzo] noparse=1
KEPT;

-- [tamzo] noparse=1
LOST (no semicolon)
