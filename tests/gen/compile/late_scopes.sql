-- Subqueries that name a scope read after them (a SELECT list's FROM clause,
-- an upsert's table and excluded row), and the grammar's late forms.
CREATE TABLE authors (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE books (id INTEGER PRIMARY KEY, author_id INTEGER, title TEXT, price REAL);
CREATE TABLE stock (book_id INTEGER PRIMARY KEY, copies INTEGER);

-- name: author_summary
SELECT a.id, a.name,
       (SELECT count(*) FROM books b WHERE b.author_id = a.id) AS books,
       (SELECT title FROM books WHERE author_id = a.id AND price > @min_price LIMIT 1) AS first_title
FROM authors a WHERE a.name LIKE @pattern;

CREATE VIEW author_counts AS
  SELECT id, (SELECT count(*) FROM books WHERE books.author_id = authors.id) AS n FROM authors;

-- name: busy_authors
SELECT name, n FROM author_counts JOIN authors USING (id) WHERE n > ?;

-- name: add_stock
INSERT INTO stock (book_id, copies) VALUES (@book, @copies)
ON CONFLICT (book_id) DO UPDATE
SET copies = stock.copies + excluded.copies
WHERE (SELECT price FROM books WHERE books.id = excluded.book_id) < @max_price;

CREATE TABLE main.key (id INTEGER PRIMARY KEY, value TEXT, hits INTEGER);
CREATE TABLE temp.staging (id INTEGER, value TEXT);
CREATE INDEX main.key_value ON key (lower(value), abs(hits) DESC);

-- name: with_keyword_name
WITH count AS (SELECT id FROM key WHERE hits > @min) SELECT value FROM key WHERE id IN count;

-- name: pop_oldest
DELETE FROM main.key WHERE hits < @limit_hits RETURNING id, value ORDER BY id LIMIT @n;

-- name: bump
UPDATE key SET hits = hits + 1 WHERE value LIKE @pattern RETURNING id, hits ORDER BY hits DESC LIMIT 10;

-- name: merge_staging
INSERT INTO main.key (id, value) SELECT id, value FROM staging WHERE true
ON CONFLICT (id) DO UPDATE SET value = excluded.value, hits = key.hits + @bonus RETURNING id;

-- name: ranked
SELECT id, rank() OVER (w ORDER BY hits DESC) AS r FROM key WINDOW w AS (PARTITION BY value);

