-- Queries of SQLite: without FROM, WITH, VALUES, NULLS FIRST/LAST, whole
-- queries in FROM.
CREATE TABLE loans (id INTEGER PRIMARY KEY, book TEXT, member INT, due DATE);
CREATE TABLE members (id INT, name TEXT);
SELECT 1 AS one, 'x' || ? AS label;
-- The tables of WITH are sources of the statement; their parameters come first.
WITH late AS (SELECT id, member FROM loans WHERE due < ?) SELECT m.name FROM late JOIN members m ON m.id = late.member WHERE late.id > ?;
WITH RECURSIVE days(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM days WHERE n < ?) SELECT n FROM days;
VALUES (1, 'a'), (?, ?);
SELECT * FROM (VALUES (1, 'one'), (2, 'two')) AS v WHERE column1 = ?;
SELECT book FROM loans ORDER BY due DESC NULLS LAST, book NULLS FIRST;
SELECT * FROM (SELECT id FROM loans UNION SELECT id FROM members ORDER BY 1 LIMIT ?) AS ids;
