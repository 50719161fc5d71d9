-- A stray quote and an open comment cost their own statement only.
CREATE TABLE t (a TEXT);
SELECT 'oops FROM t;
SELECT a FROM t;
SELECT a /* never closed FROM t;
SELECT count(*) FROM t;
