-- Subqueries that name the columns of a scope read after them: a SELECT
-- list's FROM clause, an upsert's table and its excluded row, an INSERT's
-- table in RETURNING.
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

-- name: add_book
INSERT INTO books (author_id, title, price) VALUES (@author, @title, @price)
RETURNING id, (SELECT count(*) FROM books b WHERE b.author_id = books.author_id) AS books_by_author;

-- A FROM clause's own subqueries see none of its sources.
SELECT * FROM authors, (SELECT authors.id) AS s;
