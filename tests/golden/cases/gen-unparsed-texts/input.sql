-- Statements taken without parsing: their texts become string literals of
-- every target, and annotated names become identifiers.
-- [tamzo] noparse=1
-- @Settings
SELECT 'a\n' || "b\" FROM settings -- a comment ending in a backslash \
  WHERE x = "'";
-- [tamzo] noparse=1
-- [tamzo] name= my stmt (v2)  
VACUUM;
-- [tamzo] noparse=1
PRAGMA x
  = 1;
