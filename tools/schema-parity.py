#!/usr/bin/env python3
"""schema-parity.py SQLITE_SCHEMA MSSQL_SCHEMA

Checks that the two schema files define the same tables with the same columns: names exactly,
types that store the same values, the same case rule for text, and identity columns alike.
Prints each difference and exits 1 when there is one.
"""
import re
import sys

# SQL Server type -> SQLite declared types that keep its values as the program reads them.
# Dates are text 'yyyy-MM-dd hh:mm:ss' on SQLite (declared DATETIME so the schema says what
# they hold); money and decimals are NUMERIC, never REAL, which would lose cents.
COMPATIBLE = {
    'nvarchar': {'TEXT'}, 'varchar': {'TEXT'}, 'nchar': {'TEXT'}, 'char': {'TEXT'},
    'ntext': {'TEXT'}, 'text': {'TEXT'},
    'datetime': {'DATETIME', 'TEXT'}, 'datetime2': {'DATETIME', 'TEXT'},
    'smalldatetime': {'DATETIME', 'TEXT'}, 'date': {'DATETIME', 'TEXT'},
    'int': {'INTEGER'}, 'bigint': {'INTEGER'}, 'smallint': {'INTEGER'}, 'tinyint': {'INTEGER'},
    'bit': {'INTEGER'},
    'money': {'NUMERIC'}, 'smallmoney': {'NUMERIC'}, 'decimal': {'NUMERIC'}, 'numeric': {'NUMERIC'},
    'float': {'REAL'}, 'real': {'REAL'},
    'varbinary': {'BLOB'}, 'image': {'BLOB'},
}
TEXT_TYPES = {'nvarchar', 'varchar', 'nchar', 'char', 'ntext', 'text'}
TABLE_CONSTRAINT = re.compile(r'^(CONSTRAINT|PRIMARY\s+KEY|UNIQUE|FOREIGN\s+KEY|CHECK|INDEX)\b', re.I)


class Column:
    def __init__(self, definition):
        m = re.match(r'\s*\[([^\]]+)\]\s+(\w+)(.*)$', definition, re.S)
        if not m:
            raise ValueError(f'cannot read the column: {definition.strip()}')
        self.name, self.type, rest = m.group(1), m.group(2), m.group(3)
        collate = re.search(r'\bCOLLATE\s+(\w+)', rest, re.I)
        self.collation = collate.group(1) if collate else ''
        self.identity = bool(re.search(r'\bIDENTITY\b|\bAUTOINCREMENT\b', rest, re.I))


def without_comments(sql):
    return re.sub(r'--[^\n]*', '', sql)


def split_top_level(body):
    parts, depth, start = [], 0, 0
    for i, c in enumerate(body):
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
        elif c == ',' and depth == 0:
            parts.append(body[start:i])
            start = i + 1
    parts.append(body[start:])
    return [p for p in parts if p.strip()]


def tables(path):
    sql = without_comments(open(path, encoding='utf-8').read())
    found = {}
    for m in re.finditer(r'CREATE\s+TABLE\s+\[([^\]]+)\]\s*\(', sql, re.I):
        depth, i = 1, m.end()
        while depth:
            depth += {'(': 1, ')': -1}.get(sql[i], 0)
            i += 1
        definitions = split_top_level(sql[m.end():i - 1])
        found[m.group(1)] = {c.name: c for c in (Column(d) for d in definitions
                                                 if not TABLE_CONSTRAINT.match(d.strip()))}
    return found


def column_differences(table, lite, ms):
    where = f'[{table}].[{ms.name}]'
    ms_type = ms.type.lower()
    if ms_type not in COMPATIBLE:
        return [f'{where}: SQL Server type {ms.type} has no entry in the compatibility table']
    problems = []
    if lite.type.upper() not in COMPATIBLE[ms_type]:
        allowed = ' or '.join(sorted(COMPATIBLE[ms_type]))
        problems.append(f'{where}: {ms.type} on SQL Server needs {allowed} on SQLite, not {lite.type}')
    if ms_type in TEXT_TYPES:
        # SQL Server's default collation ignores case; a _CS_ one does not, nor does SQLite's default.
        ms_ignores_case = '_CS_' not in ms.collation.upper()
        lite_ignores_case = lite.collation.upper() == 'NOCASE'
        if ms_ignores_case != lite_ignores_case:
            rule = 'ignores' if ms_ignores_case else 'respects'
            problems.append(f'{where}: SQL Server {rule} letter case here, SQLite does not do the same'
                            f' (COLLATE {lite.collation or "BINARY"})')
    if ms.identity != lite.identity:
        problems.append(f'{where}: an identity column on one engine only')
    return problems


def differences(lite_tables, ms_tables):
    problems = []
    for table in sorted(set(lite_tables) | set(ms_tables)):
        if table not in ms_tables:
            problems.append(f'[{table}]: in the SQLite schema only')
            continue
        if table not in lite_tables:
            problems.append(f'[{table}]: in the SQL Server schema only')
            continue
        lite, ms = lite_tables[table], ms_tables[table]
        for name in sorted(set(lite) | set(ms)):
            if name not in ms:
                problems.append(f'[{table}].[{name}]: in the SQLite schema only')
            elif name not in lite:
                problems.append(f'[{table}].[{name}]: in the SQL Server schema only')
            else:
                problems.extend(column_differences(table, lite[name], ms[name]))
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    lite_tables, ms_tables = tables(argv[1]), tables(argv[2])
    problems = differences(lite_tables, ms_tables)
    for p in problems:
        print(p)
    columns = sum(len(t) for t in ms_tables.values())
    print(f'schema parity: {len(ms_tables)} tables, {columns} columns, {len(problems)} differences')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
