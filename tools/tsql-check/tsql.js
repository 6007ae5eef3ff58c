'use strict';
// Checks statements as SQL Server would see them: the community T-SQL grammar, plus the
// SQLite-only forms that grammar accepts as ordinary names or operators, plus date texts
// compared in SQL (SQL Server reads those by its language settings; dates go as parameters),
// plus non-ASCII text without N (SQL Server turns what the database's code page lacks into ?).

const { CharStreams, CommonTokenStream, ConsoleErrorListener } = require('antlr4ts');
const { PredictionMode } = require('antlr4ts/atn/PredictionMode');
const { BailErrorStrategy } = require('antlr4ts/BailErrorStrategy');
const { CaseChangingStream, TSqlLexer, TSQLGrammar } = require('antlr4ts-sql');

// SQLite syntax that parses as T-SQL (a user function, a bitwise operator, a name) but fails
// or means something else on SQL Server. Matched outside string literals and bracketed names.
const SQLITE_ONLY = [
  [/\bLIMIT\s+(\d|@|\?)/i, 'LIMIT n is SQLite: use TOP n or OFFSET … FETCH'],
  [/\bIFNULL\s*\(/i, 'IFNULL( is SQLite: use ISNULL('],
  [/\|\|/, '|| is SQLite: use + to join texts'],
  [/\bstrftime\s*\(/i, 'strftime( is SQLite: use CONVERT or DATEPART'],
  [/\bjulianday\s*\(/i, 'julianday( is SQLite: use DATEDIFF'],
  [/\bdatetime\s*\(/i, 'datetime( is SQLite: use GETDATE() or a bound date'],
  [/\bsubstr\s*\(/i, 'substr( is SQLite: use SUBSTRING('],
  [/\blength\s*\(/i, 'length( is SQLite: use LEN('],
  [/\binstr\s*\(/i, 'instr( is SQLite: use CHARINDEX('],
  [/\bgroup_concat\s*\(/i, 'group_concat( is SQLite: use STRING_AGG('],
  [/\bINSERT\s+OR\b/i, 'INSERT OR … is SQLite: test for the row, then INSERT or UPDATE'],
  [/\bRETURNING\b/i, 'RETURNING is SQLite: use OUTPUT INSERTED or SCOPE_IDENTITY()'],
  [/\bAUTOINCREMENT\b/i, 'AUTOINCREMENT is SQLite: use IDENTITY(1,1)'],
];

const DATE_TEXT = /^(\d{4}([-/.])\d{1,2}\2\d{1,2}|\d{8})([ T]\d{1,2}:\d{2}(:\d{2}(\.\d+)?)?)?$/;
const COMPARISON = new Set(['=', '<>', '!=', '<', '>', '<=', '>=', '!<', '!>']);
// Words that end the left side of a BETWEEN's AND, so an AND before them joins conditions.
const CONDITION_START = new Set(['AND', 'OR', 'NOT', 'WHERE', 'ON', 'HAVING', 'WHEN', 'SELECT', 'SET', ',']);

// Splits text into tokens: string literals (with N prefix), bracketed and quoted names,
// comments, words, numbers, `?` marks, operators and blanks. Unterminated pieces run to the end.
function tokenize(text) {
  const tokens = [];
  const patterns = [
    ['comment', /--[^\n]*|\/\*[\s\S]*?(\*\/|$)/y],
    ['string', /[Nn]?'(?:[^']|'')*('|$)/y],
    ['name', /\[(?:[^\]]|\]\])*(\]|$)|"(?:[^"]|"")*("|$)/y],
    ['blank', /\s+/y],
    ['word', /[@#]*[\p{L}_][\p{L}\p{N}_@#$]*/uy],
    ['number', /\d+(\.\d*)?([eE][-+]?\d+)?|\.\d+/y],
    ['mark', /\?/y],
    ['op', /<>|!=|<=|>=|!<|!>|\|\||::|[^\s]/uy],
  ];
  let at = 0;
  while (at < text.length) {
    for (const [kind, re] of patterns) {
      re.lastIndex = at;
      const m = re.exec(text);
      if (m && m[0].length > 0) {
        tokens.push({ kind, text: m[0], at });
        at += m[0].length;
        break;
      }
    }
  }
  return tokens;
}

// The statement with literals, names and comments blanked, for the SQLite-only patterns.
function codeOnly(tokens) {
  return tokens.map((t) => {
    if (t.kind === 'string') return "''";
    if (t.kind === 'name') return '[]';
    if (t.kind === 'comment') return ' ';
    return t.text;
  }).join('');
}

// `?` marks become @p1, @p2, … as SQL Server names bound parameters.
function withNamedParameters(tokens) {
  let n = 0;
  return tokens.map((t) => (t.kind === 'mark' ? `@p${++n}` : t.text)).join('');
}

function literalText(token) {
  return token.text.replace(/^[Nn]?'/, '').replace(/'$/, '').replace(/''/g, "'");
}

// True when `and` (an index into significant tokens) is the AND of a BETWEEN.
function isBetweenAnd(significant, and) {
  let depth = 0;
  for (let i = and - 1; i >= 0; --i) {
    const word = significant[i].text.toUpperCase();
    if (word === ')') ++depth;
    else if (word === '(') {
      if (depth === 0) return false;
      --depth;
    } else if (depth === 0 && word === 'BETWEEN') return true;
    else if (depth === 0 && CONDITION_START.has(word)) return false;
  }
  return false;
}

function dateTextProblems(tokens) {
  const significant = tokens.filter((t) => t.kind !== 'blank' && t.kind !== 'comment');
  const problems = [];
  significant.forEach((t, i) => {
    if (t.kind !== 'string' || !DATE_TEXT.test(literalText(t))) return;
    const before = i > 0 ? significant[i - 1].text.toUpperCase() : '';
    const after = i + 1 < significant.length ? significant[i + 1].text.toUpperCase() : '';
    const compared = COMPARISON.has(before) || COMPARISON.has(after) || before === 'BETWEEN'
      || (before === 'AND' && isBetweenAnd(significant, i - 1));
    if (compared)
      problems.push({ at: t.at, message: `date text ${t.text} compared in SQL: bind the date as a parameter` });
  });
  return problems;
}

function unicodeTextProblems(tokens) {
  return tokens.filter((t) => t.kind === 'string' && !/^[Nn]/.test(t.text) && /[^\x00-\x7F]/.test(t.text))
    .map((t) => ({ at: t.at, message: `text ${t.text} holds characters beyond ASCII: write N${t.text} or bind it` }));
}

function sqliteOnlyProblems(tokens) {
  const code = codeOnly(tokens);
  const problems = [];
  for (const [re, message] of SQLITE_ONLY) {
    const m = re.exec(code);
    if (m) problems.push({ at: offsetInText(tokens, code, m.index), message });
  }
  return problems;
}

// Maps an offset in codeOnly() back to the statement's own text.
function offsetInText(tokens, code, codeAt) {
  let inCode = 0;
  for (const t of tokens) {
    const shown = codeOnly([t]).length;
    if (codeAt < inCode + shown) return t.at + Math.min(codeAt - inCode, t.text.length - 1);
    inCode += shown;
  }
  return code.length;
}

// ANTLR's messages list every token the grammar would take; a few are enough to read.
function shortened(message) {
  return message.replace(/expecting \{(.*)\}$/s, (all, list) => {
    const items = list.split(', ');
    return items.length <= 8 ? all : `expecting {${items.slice(0, 8).join(', ')}, … ${items.length - 8} more}`;
  });
}

function parse(text, mode, errors) {
  const chars = CharStreams.fromString(text);
  const upper = new CaseChangingStream(chars, true);
  // The package's wrapper passes the interval on wrongly, which blanks token texts in messages.
  upper.getText = (interval) => chars.getText(interval);
  const lexer = new TSqlLexer(upper);
  const parser = new TSQLGrammar.TSqlParser(new CommonTokenStream(lexer));
  lexer.removeErrorListeners();
  parser.removeErrorListeners();
  parser.interpreter.setPredictionMode(mode);
  if (errors) {
    const listener = {
      syntaxError: (recognizer, symbol, line, column, message) => errors.push({ line, column, message: shortened(message) }),
    };
    lexer.addErrorListener(listener);
    parser.addErrorListener(listener);
  } else {
    lexer.addErrorListener({ syntaxError: () => { throw new Error('lexer'); } });
    parser.errorHandler = new BailErrorStrategy();
  }
  parser.tsql_file();
}

// The grammar's first complaint (those after it come from its recovery): the fast mode decides
// most statements; the full one gives the message.
function grammarProblems(text) {
  try {
    parse(text, PredictionMode.SLL, null);
    return [];
  } catch (e) {
    const errors = [];
    parse(text, PredictionMode.LL, errors);
    return errors.slice(0, 1);
  }
}

function lineAndColumn(text, at) {
  const before = text.slice(0, at).split('\n');
  return { line: before.length, column: before[before.length - 1].length };
}

// Every problem of one statement (or one GO batch): [{line, column, message}], empty when it is T-SQL.
function checkStatement(text) {
  const tokens = tokenize(text);
  const own = [...sqliteOnlyProblems(tokens), ...dateTextProblems(tokens), ...unicodeTextProblems(tokens)]
    .map((p) => ({ ...lineAndColumn(text, p.at), message: p.message }));
  // Named parameters keep the statement's lines and so the grammar's line numbers.
  return [...own, ...grammarProblems(withNamedParameters(tokens))];
}

// A script's GO batches: [{line, text}], line being where the batch starts (1-based).
function goBatches(script) {
  const batches = [];
  let lines = [];
  let start = 1;
  script.split(/\r?\n/).forEach((line, i) => {
    if (/^\s*GO\s*(\d+\s*)?(--.*)?$/i.test(line)) {
      batches.push({ line: start, text: lines.join('\n') });
      lines = [];
      start = i + 2;
    } else {
      lines.push(line);
    }
  });
  batches.push({ line: start, text: lines.join('\n') });
  return batches.filter((b) => codeOnly(tokenize(b.text)).trim() !== '');
}

module.exports = { checkStatement, goBatches, tokenize, withNamedParameters };
