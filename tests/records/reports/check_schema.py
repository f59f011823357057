#!/usr/bin/env python3
"""Checks every line of a JSON Lines file against a JSON Schema with Python's
jsonschema (Draft 2020-12), apart from the exporter's own check.

    check_schema.py SCHEMA FILE

Prints each line that fails with the reason; exit status 0 when every line
passes, 1 when one does not, 2 when the files cannot be read.
"""
import datetime
import json
import sys

import jsonschema

# The date-time format as NERIS means it: ISO 8601 with a UTC offset. Checked
# here rather than left to an optional package of jsonschema.
FORMATS = jsonschema.FormatChecker()


@FORMATS.checks("date-time", raises=ValueError)
def is_datetime(value):
    if not isinstance(value, str):
        return True
    moment = datetime.datetime.fromisoformat(value)
    if "T" not in value or moment.tzinfo is None:
        raise ValueError("no time or no UTC offset")
    return True


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            schema = json.load(f)
        with open(sys.argv[2], encoding="utf-8") as f:
            lines = f.read().splitlines()
    except (OSError, ValueError) as e:
        print(e, file=sys.stderr)
        return 2
    validator = jsonschema.Draft202012Validator(schema, format_checker=FORMATS)
    failed = 0
    for number, line in enumerate(lines, 1):
        try:
            doc = json.loads(line)
        except ValueError as e:
            print(f"line {number}: not JSON: {e}")
            failed += 1
            continue
        for error in validator.iter_errors(doc):
            print(f"line {number}: {'/'.join(map(str, error.path))}: {error.message}")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
