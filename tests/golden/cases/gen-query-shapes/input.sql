-- Queries and data changes of every shape the back ends tell apart.
CREATE TABLE t (id INT, str TEXT, f FLOAT, b BOOLEAN);

-- Result columns, no parameters; a single-row query with two columns.
SELECT max(id), max(str) FROM t;

-- Three columns, the second one unnamed, over a multi-line text with a
-- comment inside; the parameter is used twice.
-- @GetUser
SELECT id, f + 1, str -- the name
FROM t
WHERE id > @id OR id < @id;

-- Parameters, no result columns; one is called target.
UPDATE t SET str = @target WHERE id = ?;

-- One column and a LIMIT placeholder.
SELECT b FROM t ORDER BY id LIMIT ?;
