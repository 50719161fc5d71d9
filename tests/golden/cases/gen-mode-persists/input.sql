-- After Java, C++ also writes "?" for @id.
SELECT str FROM t WHERE id = @id;
