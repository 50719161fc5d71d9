-- -params named rewrites the SQL of C++ and OCaml; Java always writes "?"
-- and C# always "@" and the name.
CREATE TABLE t (id INT, str TEXT);
SELECT str FROM t WHERE id = ? AND str = @s OR id = ?;
