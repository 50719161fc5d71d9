-- Java sets unnamed placeholders for the rest of the command line.
CREATE TABLE t (id INT, str TEXT);
DELETE FROM t WHERE id = @id;
