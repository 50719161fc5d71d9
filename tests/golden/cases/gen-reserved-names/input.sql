-- Names that would not compile as they are: a keyword of the target or a
-- name its generated code uses gets "_" (after OCaml's lower-cased first
-- letter); names that meet in one scope get the next free suffix, a
-- statement name with a warning. XML keeps every name as it is.
CREATE TABLE t (id INT, "class" TEXT, "count" INT, "?" INT);
-- [tamzo] name=delete
DELETE FROM t WHERE id = @new OR "class" = @begin OR "count" = @Db;
-- @q
SELECT a.id, a."class", b.id, b."count" FROM t a JOIN t b ON a.id = b."count" WHERE a.id = @result;
-- @q
INSERT INTO t VALUES;
