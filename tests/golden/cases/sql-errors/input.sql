CREATE TABLE test (id INT, str TEXT, name TEXT);
SELECT FROM test;
SELECT id FROM
test;
SELECT id FROM test x y;
SELECT id FROM nosuch WHERE id = 1 AND str = 'a long enough tail';
SELECT a FROM test;
SELECT $ FROM test;
SELECT id FROM test WHERE str = 'two
lines';
SELECT id FROM test WHERE id = 1 = 2;
SELECT id FROM test WHERE str IS NULL;
insert into test values (1,2);
update test, (select * from test) as x set test.str = str where test.id=x.id;
DROP TABLE test x;
SELECT id FROM test;
