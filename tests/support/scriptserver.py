"""Runs a test program's Python scripts in one interpreter, so openpyxl is loaded once per
program rather than once per workbook. Reads one request a line on stdin, as JSON
{"script": text, "argv": [arguments]}, runs the script as `python3 -c` would (as __main__,
sys.argv[1:] the arguments) and answers one line on stdout: {"ok": bool, "out": what it
printed, "err": why it failed}. Ends when stdin closes."""
import contextlib
import io
import json
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
answers = sys.stdout


def run(script, argv):
    out, err = io.StringIO(), io.StringIO()
    ok = True
    sys.argv = ["-c"] + argv
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            exec(compile(script, "<script>", "exec"), {"__name__": "__main__"})
        except SystemExit as end:
            ok = end.code in (None, 0)
            if not ok and not isinstance(end.code, int):
                print(end.code, file=err)
        except BaseException:  # the script's failure is the answer, not the server's end
            ok = False
            traceback.print_exc(file=err)
    return {"ok": ok, "out": out.getvalue(), "err": err.getvalue()}


for line in sys.stdin.buffer:
    if not line.strip():
        continue
    request = json.loads(line)
    answers.write(json.dumps(run(request["script"], request.get("argv", []))) + "\n")
    answers.flush()
