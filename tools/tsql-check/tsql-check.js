#!/usr/bin/env node
'use strict';
// tsql-check [--script] [--allow FILE] FILE...
//   Checks each distinct line of the files as one T-SQL statement (a statement log), or with
//   --script each file as a script of GO batches. --allow names statements known to fail, each
//   with its reason, that do not fail the run. Prints each failure and "N passed, N failed";
//   exits 1 when any statement fails.

const fs = require('fs');
const { checkStatement, goBatches } = require('./tsql');

function usage() {
  console.error('usage: tsql-check [--script] [--allow FILE] FILE...');
  process.exit(2);
}

// The allow-list: a "-- reason" line, then the statement exactly as the log holds it.
function readAllowList(file) {
  const allowed = new Map();
  let reason = '';
  for (const line of fs.readFileSync(file, 'utf8').split(/\r?\n/)) {
    if (line.startsWith('#') || line.trim() === '') continue;
    if (line.startsWith('-- ')) {
      reason = line.slice(3).trim();
    } else {
      if (!reason) throw new Error(`${file}: no "-- reason" line before: ${line}`);
      allowed.set(line.trim(), reason);
      reason = '';
    }
  }
  return allowed;
}

function statementsOfLog(files) {
  const seen = new Set();
  for (const file of files) {
    for (const line of fs.readFileSync(file, 'utf8').split(/\r?\n/)) {
      if (line.trim() !== '') seen.add(line.trim());
    }
  }
  return [...seen].map((text) => ({ name: text, text, firstLine: 1 }));
}

function batchesOfScripts(files) {
  return files.flatMap((file) => goBatches(fs.readFileSync(file, 'utf8'))
    .map((b) => ({ name: `${file}:${b.line}`, text: b.text, firstLine: b.line, file })));
}

function describe(statement, problems) {
  const lines = statement.text.split('\n');
  const opening = lines.find((l) => l.trim() !== '' && !l.trim().startsWith('--')) || '';
  const out = [`FAIL ${statement.file ? `${statement.name} ${opening.trim()}` : statement.text}`];
  for (const p of problems) {
    if (statement.file) {
      const where = `${statement.file}:${statement.firstLine + p.line - 1}:${p.column + 1}`;
      out.push(`    ${where}: ${p.message}`, `        ${(lines[p.line - 1] || '').trim()}`);
    } else {
      out.push(`    column ${p.column + 1}: ${p.message}`);
    }
  }
  return out.join('\n');
}

function main(argv) {
  let script = false;
  let allowed = new Map();
  const files = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--script') script = true;
    else if (argv[i] === '--allow' && i + 1 < argv.length) allowed = readAllowList(argv[++i]);
    else if (argv[i].startsWith('--')) usage();
    else files.push(argv[i]);
  }
  if (files.length === 0) usage();

  const statements = script ? batchesOfScripts(files) : statementsOfLog(files);
  let passed = 0;
  let failed = 0;
  let known = 0;
  const stillAllowed = new Set();
  for (const statement of statements) {
    const problems = checkStatement(statement.text);
    if (problems.length === 0) {
      ++passed;
      if (allowed.has(statement.text)) console.log(`ALLOWED BUT PASSES (remove it from the allow-list): ${statement.text}`);
    } else if (allowed.has(statement.text)) {
      ++known;
      stillAllowed.add(statement.text);
      console.log(`KNOWN ${statement.text}\n    ${allowed.get(statement.text)}`);
    } else {
      ++failed;
      console.log(describe(statement, problems));
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  if (known > 0) console.log(`${known} known to fail, allowed until fixed`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = main(process.argv.slice(2));
