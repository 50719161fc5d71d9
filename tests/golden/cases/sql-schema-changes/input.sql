-- Schema changes and their effect on the tables later statements see.
CREATE TABLE author (id INTEGER PRIMARY KEY, name TEXT NOT NULL, born INT);
CREATE TEMP TABLE scratch (a INT, b TEXT);
CREATE TABLE IF NOT EXISTS recent AS SELECT id, name FROM author WHERE born > ?;
CREATE VIEW IF NOT EXISTS names AS SELECT name FROM author;
CREATE VIRTUAL TABLE author_fts USING fts5(name, bio, content='author', tokenize='porter');
CREATE UNIQUE INDEX IF NOT EXISTS author_name ON author (name COLLATE nocase DESC, (born % 100)) WHERE born > 0;
ALTER TABLE scratch RENAME TO notes;
ALTER TABLE notes RENAME COLUMN a TO author_id;
ALTER TABLE notes ADD CONSTRAINT fk FOREIGN KEY (author_id) REFERENCES author (id);
SELECT * FROM notes WHERE author_id = ?;
SELECT * FROM author_fts WHERE name MATCH ?;
DROP INDEX IF EXISTS author_name;
DROP VIEW names;
DROP TRIGGER IF EXISTS author_log;
