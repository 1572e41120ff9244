#!/usr/bin/env python3
# Writes a settings database for the benchmark scripts: the main key with the
# given values, so that a start shows the jukebox and nothing else first.
#   python3 bench/settings-db.py CONFIG-FOLDER Name=value ...
import os, sqlite3, sys

folder = os.path.join(sys.argv[1], 'Orvane', 'Quaverly!')
os.makedirs(folder, exist_ok=True)
c = sqlite3.connect(os.path.join(folder, 'registry.db'))
c.execute('create table if not exists key(path TEXT PRIMARY KEY COLLATE NOCASE)')
c.execute('create table if not exists value(key TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE,'
          ' type INTEGER, data BLOB, PRIMARY KEY(key, name))')
k = 'HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Quaverly!\\Main'
parts = k.split('\\')
for i in range(1, len(parts) + 1):
    c.execute('insert or ignore into key values(?)', ('\\'.join(parts[:i]),))
for pair in sys.argv[2:]:
    name, value = pair.split('=', 1)
    c.execute('insert or replace into value values(?, ?, 1, ?)', (k, name, (value + '\0').encode()))
c.commit()
