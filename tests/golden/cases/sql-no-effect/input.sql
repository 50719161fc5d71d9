-- Statements that change nothing tamzo tracks are kind Other, named statement_N.
PRAGMA foreign_keys = ON;
BEGIN TRANSACTION;
CREATE TABLE t (id INT, s TEXT);
SAVEPOINT one;
RELEASE one;
COMMIT;
SET NAMES utf8mb4;
USE shop;
CREATE DATABASE IF NOT EXISTS shop;
LOCK TABLES t WRITE;
UNLOCK TABLES;
VACUUM;
ANALYZE t;
SELECT s FROM t WHERE id = ?;
