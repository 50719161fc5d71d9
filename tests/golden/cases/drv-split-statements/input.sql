-- A ";" ends a statement only outside quotes, comments and trigger bodies.
CREATE TABLE books (id INT, title TEXT, "a;b" INT, `c;d` INT, [e;f] INT);
SELECT id FROM books WHERE title = 'semi;colon' OR title = 'it''s; here';
SELECT "a;b", `c;d`, [e;f] FROM books;
SELECT id -- a comment; not the end
FROM books # another; still not
WHERE id = 1 // and one more;
  AND title /* a bracketed; comment */ = 'x';
;;
/*!40101 SET NAMES utf8 */;
-- [tamzo] noparse=1
CREATE TRIGGER books_log AFTER INSERT ON books BEGIN
  INSERT INTO log VALUES (new.id, 'added;');
  UPDATE books SET title = CASE WHEN title IS NULL THEN '' ELSE title END WHERE id = new.id;
END;
-- @last
SELECT title FROM books
