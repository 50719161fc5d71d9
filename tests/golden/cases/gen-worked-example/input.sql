CREATE TABLE test (id INT, str TEXT, name TEXT);
SELECT str FROM test WHERE id=?;
