-- Result columns and placeholder types inferred from the tables.
CREATE TABLE test (id INT, str TEXT, name TEXT);
CREATE TABLE test2 (id INT, str TEXT);
CREATE TABLE t1 (i INT, j INT);
CREATE TABLE t2 (k INT, j INT);
-- @by_id
SELECT str FROM test WHERE id=?;
SELECT x,y+? AS z FROM (SELECT id AS y,CONCAT(str,name) AS x FROM test WHERE id=@id*2) ORDER BY x,x+z LIMIT @lim;
select test.name,other.name as other_name from test, test as other where test.id=other.id + @delta;
select test.name from test where test.id + @x = ? or test.id - @x = ?;
select str, case when id > @id then name when id < @id then 'qqq' else @def end as q from test;
SELECT * FROM t1 JOIN t2 USING (j);
SELECT * FROM t1 NATURAL JOIN t2 WHERE t2.j > @x;
SELECT max(id) AS top FROM test;
SELECT id FROM test LIMIT ?, ?;
-- The pattern of LIKE stops at AND; a sign applies to one operand.
SELECT id FROM test WHERE name LIKE @pattern AND id BETWEEN -1 AND @hi;
-- A subquery used as a value has the type of its column.
SELECT (SELECT str FROM test2 WHERE id = ?) AS s FROM test;
insert into test values;
insert into test (str,name) values;
insert or replace into test values (2,?,?);
INSERT INTO test SET id = ?, str = ?;
UPDATE test SET str = ?, name = @n WHERE id = ? ORDER BY id LIMIT ?;
update test, (select * from test2) as x set str = x.str where test.id=x.id;
DELETE FROM test WHERE id = ?;
CREATE TABLE x AS SELECT id FROM test WHERE id > ?;
CREATE UNIQUE INDEX IF NOT EXISTS i ON test (id, name DESC);
ALTER TABLE x ADD c TEXT AFTER id;
DROP TABLE IF EXISTS nosuch;
CREATE TABLE IF NOT EXISTS test (other INT);
SELECT * FROM test;
