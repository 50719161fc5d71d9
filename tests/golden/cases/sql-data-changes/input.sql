-- Data changes of SQLite and MySQL. RETURNING gives an INSERT, UPDATE or
-- DELETE result columns, read like a query's rows; its kind stays.
CREATE TABLE loans (id INTEGER PRIMARY KEY, book TEXT, member INT, days INT);
INSERT INTO loans (book, member) VALUES (?, ?) RETURNING id;
INSERT INTO loans (book, member, days) VALUES ('a', 1, ?), (?, ?, 14);
INSERT INTO loans DEFAULT VALUES;
-- An upsert: `excluded` is the proposed row.
INSERT INTO loans (id, book, days) VALUES (@id, @book, @days) ON CONFLICT (id) DO UPDATE SET days = days + excluded.days WHERE days < @most;
INSERT INTO loans (id, days) VALUES (?, ?) ON DUPLICATE KEY UPDATE days = VALUES(days);
UPDATE loans SET days = days + @more WHERE member = @member RETURNING id, days;
DELETE FROM loans WHERE days > ? ORDER BY id LIMIT ?;
DELETE FROM loans WHERE member = @member RETURNING book;
