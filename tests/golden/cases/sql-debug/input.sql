CREATE TABLE test (id INT, str TEXT);
SELECT lower(?) FROM test WHERE id = @id;
SELECT count(*) FROM test UNION SELECT count(*) FROM test;
