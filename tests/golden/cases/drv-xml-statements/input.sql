-- Statements taken without parsing keep their text and get default names.
-- [tamzo] noparse=1
PRAGMA foreign_keys = ON;

--  @load_settings
-- [tamzo] noparse=yes
SELECT "a" < 'b' && c > d FROM
  settings  -- comment inside the text
;
# [tamzo] noparse=1
# [tamzo] owner=ops
VACUUM;
-- [tamzo] noparse=1
WINDOWS
LINE ENDS
;
