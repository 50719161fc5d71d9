-- Aggregates, arithmetic and type names give each target its types:
-- an INT8 key, a DECIMAL(10,2) price, a YEAR, a column without a type.
CREATE TABLE book (id INT8 PRIMARY KEY, title TEXT, price DECIMAL(10,2), pages DECIMAL(6),
  borrowed DATETIME, year YEAR, note);

-- @stats
SELECT count(*) AS n, avg(pages) AS mean, sum(price) AS total, sum(pages) AS all_pages,
  max(title) AS last_title, min(borrowed) AS first_borrowed FROM book;

-- @priced
SELECT id, price * 1.1 AS gross, pages / 2 AS half, -price, year, note FROM book
WHERE price > ? AND note = ?;
