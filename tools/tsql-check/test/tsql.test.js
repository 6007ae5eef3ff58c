'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { checkStatement, goBatches } = require('../tsql');

// Statements SQL Server takes, including the forms that look like the refused ones.
const good = [
  ['select with TOP and ISNULL', "SELECT TOP 1 ISNULL([名称], '') FROM [记录]"],
  ['positional parameters', 'SELECT [a] FROM [t] WHERE [b] = ? AND [c] LIKE ?'],
  ['insert with parameters', 'INSERT INTO [报销单表] ([报销单编号], [金额]) VALUES (?, ?)'],
  ['update with join', 'UPDATE d SET [金额] = s.[金额] FROM [报销单明细] d JOIN [报销单表] s ON s.[报销单ID] = d.[报销单ID]'],
  ['paging', 'SELECT [a] FROM [t] ORDER BY [a] OFFSET 0 ROWS FETCH NEXT 5 ROWS ONLY'],
  ['string join with plus', "SELECT [科目代号] + ' ' + [科目名称] FROM [财务科目]"],
  ['T-SQL functions', "SELECT LEN([a]), SUBSTRING([a], 1, 2), CHARINDEX('x', [a]), DATEADD(day, 1, [d]) FROM [t]"],
  ['refused words inside a literal', "SELECT [a] FROM [t] WHERE [b] = 'LIMIT 5 || IFNULL(x)'"],
  ['refused words inside a bracketed name', 'SELECT [length(], [INSERT OR] FROM [t]'],
  ['a date text stored, not compared', "INSERT INTO [t] ([d]) VALUES ('2023-06-09')"],
  ['a code that looks like a number compared', "SELECT [a] FROM [t] WHERE [b] = '1001'"],
  ['between parameters', 'SELECT [a] FROM [t] WHERE [d] BETWEEN ? AND ?'],
  ['transactions', 'BEGIN TRANSACTION'],
  ['identity read-back', 'SELECT SCOPE_IDENTITY()'],
  ['Chinese texts with N', "SELECT [a] FROM [t] WHERE [状态] = N'在库' AND [b] NOT IN (n'分摊', N'It''s 分摊')"],
  ['Chinese in names and comments only', "SELECT [状态] AS \"状态\" FROM [票据] -- '在库' 的票据"],
];

// Statements SQL Server rejects or reads differently, with a word the message must hold.
const bad = [
  ['LIMIT', 'SELECT [a] FROM [t] LIMIT 5', 'LIMIT'],
  ['LIMIT with a parameter', 'SELECT [a] FROM [t] ORDER BY [a] LIMIT ?', 'LIMIT'],
  ['IFNULL', 'SELECT IFNULL([a], 0) FROM [t]', 'ISNULL'],
  ['|| join', "SELECT [a] || ' ' || [b] FROM [t]", '||'],
  ['strftime', "SELECT strftime('%Y', [d]) FROM [t]", 'strftime'],
  ['julianday', 'SELECT julianday([d]) FROM [t]', 'julianday'],
  ['datetime()', "SELECT [a] FROM [t] WHERE [d] < datetime('now')", 'datetime('],
  ['substr', 'SELECT substr([a], 1, 2) FROM [t]', 'SUBSTRING'],
  ['length', 'SELECT length([a]) FROM [t]', 'LEN'],
  ['instr', "SELECT instr([a], 'x') FROM [t]", 'CHARINDEX'],
  ['group_concat', 'SELECT group_concat([a]) FROM [t]', 'group_concat'],
  ['INSERT OR REPLACE', 'INSERT OR REPLACE INTO [t] ([a]) VALUES (?)', 'INSERT OR'],
  ['RETURNING', 'INSERT INTO [t] ([a]) VALUES (?) RETURNING [id]', 'RETURNING'],
  ['AUTOINCREMENT', 'CREATE TABLE [t] ([id] INTEGER PRIMARY KEY AUTOINCREMENT)', 'AUTOINCREMENT'],
  ['date text compared', "SELECT [a] FROM [t] WHERE [d] = '2023-06-09'", 'date text'],
  ['date text on the left', "SELECT [a] FROM [t] WHERE '2023/06/09' <= [d]", 'date text'],
  ['date range as texts', "SELECT [a] FROM [t] WHERE [d] BETWEEN '2023-06-01' AND '20230609'", 'date text'],
  ['date text after a BETWEEN parameter', "SELECT [a] FROM [t] WHERE [d] BETWEEN ? AND '2023-06-09 23:59:59'", 'date text'],
  ['Chinese text without N', "UPDATE [t] SET [状态] = '领用' WHERE [a] = ?", "N'领用'"],
  ['Chinese pattern without N', "SELECT [a] FROM [t] WHERE [b] NOT LIKE '%小票%'", "N'%小票%'"],
  ['one of a list without N', "SELECT [a] FROM [t] WHERE [b] IN (N'分摊', '分摊自动生成')", "N'分摊自动生成'"],
  ['a full-width mark without N', "SELECT CONCAT([a], '：', [b]) FROM [t]", "N'：'"],
  ['misspelt keyword', 'SELEC [a] FROM [t]', 'viable'],
  ['statement cut short', 'SELECT [a] FROM [t] WHERE', 'viable'],
  ['unclosed text', "SELECT [a] FROM [t] WHERE [b] = 'x", ''],
];

for (const [name, sql] of good) {
  test(`takes: ${name}`, () => assert.deepStrictEqual(checkStatement(sql), []));
}

for (const [name, sql, word] of bad) {
  test(`refuses: ${name}`, () => {
    const problems = checkStatement(sql);
    assert.ok(problems.length > 0, 'no problem found');
    assert.ok(problems.some((p) => p.message.includes(word)), JSON.stringify(problems));
  });
}

test('a script splits at GO lines and keeps where each batch starts', () => {
  const batches = goBatches('-- heading\nCREATE TABLE [a] ([x] INT);\nGO\n\nCREATE INDEX [i] ON [a] ([x]);\ngo\n');
  assert.deepStrictEqual(batches.map((b) => b.line), [1, 4]);
  assert.deepStrictEqual(batches.flatMap((b) => checkStatement(b.text)), []);
});

test('a problem names its line within a batch', () => {
  const problems = checkStatement('CREATE TABLE [a] (\n    [x] INTEGER PRIMARY KEY AUTOINCREMENT\n);');
  assert.ok(problems.some((p) => p.line === 2));
});
