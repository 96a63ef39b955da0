#!/usr/bin/python3
"""Runs the benchmark programs of a build and prints each figure next to the previous one and its goal.

usage: bench/report.py [BUILD] [--only REGEX] [--record]

The previous figures and the goals are in bench/figures.json; --record stores this run's figures
there as the previous ones for the next report. Figures are medians when a benchmark repeats.
"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
FIGURES = HERE / "figures.json"
PROGRAMS = ["bench_engine", "bench_signature", "bench_reports", "bench_erp", "bench_workflows"]
UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(program, only):
    """The figures of one program: {name: (real ms, cpu ms)}, medians when repeated."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [str(program), f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        if only:
            command.append(f"--benchmark_filter={only}")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, env=env)
        text = pathlib.Path(out.name).read_text()
        results = json.loads(text).get("benchmarks", []) if text.strip() else []
    figures = {}
    for r in results:
        name = re.sub(r"/repeats:\d+$", "", r["run_name"])
        if r.get("error_occurred"):
            figures[name] = None
            continue
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        if r.get("run_type") == "iteration" and r.get("repetitions", 1) > 1:
            continue
        scale = UNITS[r["time_unit"]]
        figures[name] = (r["real_time"] * scale, r["cpu_time"] * scale)
    return figures


def cell(figure):
    """Wall / CPU milliseconds; a figure taken before only one of them was kept shows a dash."""
    if not figure:
        return "—"
    part = lambda key: f"{figure[key]:9.3f}" if key in figure else f"{'—':>9}"
    return f"{part('real')} / {part('cpu')}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=str(HERE.parent / "build"))
    parser.add_argument("--only", help="only the benchmarks whose names match this expression")
    parser.add_argument("--record", action="store_true", help="store this run's figures as the previous ones")
    args = parser.parse_args()

    stored = json.load(open(FIGURES))
    now = {}
    for program in PROGRAMS:
        path = pathlib.Path(args.build) / "bin" / program
        if not path.exists():
            print(f"{program}: not built, skipped", file=sys.stderr)
            continue
        print(f"running {program}...", file=sys.stderr)
        now.update(run(path, args.only))

    print(f"{'benchmark':45} {'previous ms (wall / cpu)':>25} {'now ms (wall / cpu)':>25}  goal")
    for name in sorted(now, key=lambda n: (n not in stored, n)):
        entry = stored.get(name, {})
        figure = now[name]
        current = {"real": figure[0], "cpu": figure[1]} if figure else None
        goal = entry.get("goal")
        verdict = ""
        if goal is not None and current:
            if current["real"] <= goal:
                verdict = f"≤ {goal} ms met"
            elif current["cpu"] <= goal:
                verdict = f"≤ {goal} ms met in CPU time only"
            else:
                verdict = f"≤ {goal} ms NOT MET"
        print(f"{name:45} {cell(entry.get('previous')):>25} {cell(current):>25}  {verdict}")
        if args.record and current:
            stored.setdefault(name, {})["previous"] = {k: round(v, 4) for k, v in current.items()}

    if args.record:
        FIGURES.write_text(json.dumps(stored, indent=2, ensure_ascii=False, sort_keys=True) + "\n")
        print(f"recorded in {FIGURES}", file=sys.stderr)


if __name__ == "__main__":
    main()
