-- Column types, attributes and constraints of SQLite and MySQL schema files.
CREATE TABLE `book` (
  `id` int(10) unsigned NOT NULL AUTO_INCREMENT COMMENT 'the key',
  `title` varchar(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci NOT NULL,
  `isbn` NVARCHAR(13) DEFAULT NULL,
  `year` smallint DEFAULT -1,
  `price` decimal(10,2) unsigned DEFAULT '0.00',
  `kind` enum('paper','ebook') DEFAULT 'paper',
  `tags` set('new','used'),
  `data` json,
  `added` timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`id`),
  UNIQUE KEY `isbn` (`isbn`),
  KEY `title_prefix` (`title`(20)),
  FULLTEXT KEY `ft` (`title`)
) ENGINE=InnoDB AUTO_INCREMENT=10 DEFAULT CHARSET=utf8mb4;
CREATE TABLE loan (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  book INT NOT NULL REFERENCES book (id) ON DELETE CASCADE,
  key TEXT,
  value INT DEFAULT (1 + 2),
  count INT GENERATED ALWAYS AS (value * 2) STORED,
  _due DATE,
  CONSTRAINT one_per_day UNIQUE (book, _due),
  FOREIGN KEY (book) REFERENCES book (id) ON UPDATE NO ACTION DEFERRABLE INITIALLY DEFERRED
) WITHOUT ROWID, STRICT;
SELECT * FROM book WHERE id = ?;
SELECT key, value, count FROM loan WHERE _due > ?;
