-- [tamzo] noparse=1
KEPT;

-- [tamzo] noparse=1
(LOST, not a statement);
