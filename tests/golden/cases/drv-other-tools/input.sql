CREATE TABLE authors (id INT PRIMARY KEY, name TEXT, bio TEXT);

-- sqlc
-- name: GetAuthor :one
SELECT id, name, bio FROM authors WHERE id = ?;

/* name: ListAuthors :many */
SELECT id, name FROM authors ORDER BY name;

-- name: CountAuthors :many
SELECT count(*) FROM authors;

-- name: DeleteAuthor :exec
DELETE FROM authors WHERE id = ?;

-- aiosql
-- name: get-author-by-name^
-- The author of that name.
SELECT id, bio FROM authors WHERE name = :name;

-- name: get-bio$
SELECT bio FROM authors WHERE id = :id;

-- name: add-author<!
INSERT INTO authors (name, bio) VALUES (:name, :bio);

-- PugSQL
-- :name find_authors :many
SELECT id, name FROM authors WHERE name LIKE :pattern;

-- :name author_by_name :one
SELECT id FROM authors WHERE name = :name;

-- A comment that only looks like one stays a comment:
-- name: the author's name
SELECT name FROM authors;
