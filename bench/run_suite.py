#!/usr/bin/env python3
"""The benchmark suite: every kernel at its workload beside its peers, one table.

    python3 bench/run_suite.py [BUILD_DIR] [--octave] [--rounds R] [--min-time SECONDS]

BUILD_DIR is a Release build with the benchmarks (default: build). Each
bench_* program runs its rows (a workload: the kernel and its peers) in one
process: a warm-up round, then R rounds (default 7), each running every row,
the contenders of a row one after another in alternating order. A ratio is formed in
each round from the two times of that round, and the table gives its median
and its range over the rounds. A goal is met when the median's interval (the
2nd to the 6th of 7 ordered rounds) meets it, not met when none of the
interval does, and "on the goal" when the interval straddles it. With
--octave it also runs bench/octave_bench.m in octave-cli on BUILD_DIR/octave,
which does the same at the Octave level.

Written to BUILD_DIR/bench: rounds.csv (every measurement), summary.csv (one
line per table line, C++ and Octave) and scaling.png (time per element
against n for the projections, time per update of the sampler against its
generator floor). Progress goes to stderr.
"""
import csv
import io
import math
import os
import statistics
import subprocess
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ["bench_clipByPivot", "bench_clipByQueue", "bench_clipByOrder", "bench_scaling",
            "bench_chainDraw", "bench_condLikCurv", "bench_paramLikCurv", "bench_linkCovariates"]
# Contenders that time a part of a call (or of its floor), shown by their time alone.
PARTS = {"start", "checks", "layout copy", "index copies", "index copy"}


def run_program(build, program, rounds, min_time):
    """{row: {contender: [ns per unit in rounds 1..R]}} and the raw lines."""
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: build with -DQUILLON_BUILD_BENCHMARKS=ON")
    print(f"{program}:", file=sys.stderr, flush=True)
    out = subprocess.run([path, f"--rounds={rounds}", f"--benchmark_min_time={min_time}"],
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    lines = list(csv.DictReader(io.StringIO(out)))
    data = defaultdict(lambda: defaultdict(list))
    for line in lines:
        if int(line["round"]) > 0:  # round 0 is the warm-up
            data[line["row"]][line["contender"]].append(float(line["ns_per_unit"]))
    return data, lines


def faster_or_slower(ratio):
    """A time ratio kernel/peer in words: '1.52 x faster', '1.10 x slower'."""
    return f"{1 / ratio:.2f} x faster" if ratio < 1 else f"{ratio:.2f} x slower"


def spread(ratios):
    lo, hi = min(ratios), max(ratios)
    if hi < 1:
        return f"{1 / hi:.2f}–{1 / lo:.2f} x faster"
    if lo >= 1:
        return f"{lo:.2f}–{hi:.2f} x slower"
    return f"{1 / lo:.2f} x faster – {hi:.2f} x slower"


def median_interval(values, miss=0.15):
    """A distribution-free interval for the median of the rounds: the k-th
    smallest and k-th largest value, with the largest k for which the interval
    misses the true median with probability at most `miss` (2nd to 6th of 7
    rounds: 87.5 %)."""
    s = sorted(values)
    n = len(s)
    k, tail = 1, 0.0
    while k < (n + 1) // 2:
        tail += math.comb(n, k - 1) / 2 ** n
        if 2 * (tail + math.comb(n, k) / 2 ** n) > miss:
            break
        k += 1
    return s[k - 1], s[n - k]


def verdict(ratios, goal):
    """'met' when the whole interval of the median meets the goal (the
    largest ratio that meets it), 'NOT met' when none of it does, 'on the
    goal' when it straddles the goal: a run cannot tell those apart, and two
    runs would fall on either side."""
    lo, hi = median_interval(ratios)
    if hi <= goal:
        return "met"
    if lo > goal:
        return "NOT met"
    return "on the goal"


def interval(ratios):
    lo, hi = median_interval(ratios)
    return spread([lo, hi])


def goal_words(goal, peer):
    return f"not slower than {peer}" if goal == 1 else f"at most {goal:g} x slower than {peer}"


class Table:
    def __init__(self, data):
        self.data = data
        self.lines = []  # dicts, one per table line

    def add(self, kernel, workload, unit, row, contender, peer, goal=None, others=(),
            label=None):
        times = self.data[row]
        k, p = times[contender], times[peer]
        ratios = [a / b for a, b in zip(k, p)]
        median = statistics.median(ratios)
        def other(name):
            text = f"{name} {statistics.median(times[name]):.3g}"
            if name in PARTS:  # a part of the call's cost, not a rival
                return text
            ratio = statistics.median([a / b for a, b in zip(k, times[name])])
            return f"{text} ({faster_or_slower(ratio)})"
        other_text = "; ".join(other(name) for name in others) or "-"
        self.lines.append({
            "kernel": kernel, "workload": workload, "unit": unit, "rounds": len(ratios),
            "kernel_median": statistics.median(k), "peer": label or peer,
            "peer_median": statistics.median(p), "ratio_median": median,
            "ratio_min": min(ratios), "ratio_max": max(ratios),
            "ratio_low": median_interval(ratios)[0], "ratio_high": median_interval(ratios)[1],
            "goal": goal_words(goal, label or peer) if goal else "-",
            "verdict": "-" if goal is None else verdict(ratios, goal),
            "interval": interval(ratios),
            "others": other_text, "spread": spread(ratios)})

    def markdown(self):
        out = ["| kernel | workload | unit | rounds | kernel, median | peer | peer, median | "
               "kernel against peer: median (range over the rounds) | interval of the median | "
               "goal | verdict | other peers and parts: median (kernel against the peer) |",
               "|---|---|---|---:|---:|---|---:|---|---|---|---|---|"]
        for t in self.lines:
            out.append(f"| {t['kernel']} | {t['workload']} | {t['unit']} | {t['rounds']} | "
                       f"{t['kernel_median']:.3g} | {t['peer']} | {t['peer_median']:.3g} | "
                       f"{faster_or_slower(t['ratio_median'])} ({t['spread']}) | {t['interval']} | "
                       f"{t['goal']} | "
                       f"{t['verdict']} | {t['others']} |")
        return "\n".join(out)


WORDS = """
Workloads: "normal" is n standard normal entries; "abs(normal)" their absolute
values, all positive. "keep P %": the
radius keeps about P % of the entries positive. "Condat (published)":
Condat's projection in its published form (the candidate list in the output
array, the waiting list its discarded front, the positive sum in the first
pass); "memcpy" a copy of b, the floor. "constant", "ascending", "descending":
b = 1, b_i = i, b_i = n - i; "sparse": 5 % of the entries |standard normal|,
shuffled among zeros (an iterate of an l1 method). The sampler rows make 100 sweeps of a
1e4-node model; "rand()" is one rand() call per node update, the
generator's floor; "start" a call without sweeps on 1e5 nodes without edges,
per node (one rand() each, the floor as the Octave script measures it);
"index copies" the gateway's 0-based copies of the index arrays that the
kernel reads (the caller's arrays are only read), per unit of the row;
"checks" the graph check of the gateway, per node (per term for the
pseudo-likelihood). "no curvature in one sweep": the call without curvature in
the single sweep that the call with curvature makes, beside the two sweeps
over the term weights that it makes now. "layout copy" copies both feature
arrays of the call into an instance-contiguous layout, per term. Times are medians over the rounds
(ns per element, node update, term or result entry); a ratio is formed in
each round from that round's two times. "Interval of the median": the 2nd
smallest to the 2nd largest ratio of the 7 rounds, which holds the true
median with probability 87.5 % whatever the distribution of the rounds.
Verdicts: "met" when the whole interval meets the goal, "NOT met" when none
of it does, "on the goal" when it straddles the goal: one run cannot decide
such a line, and two runs would fall on either side of it.""".strip()


def add_projection_lines(t):
    """The projections against Condat's published form and the floor."""
    condat = "Condat (published)"
    for size in ("1e5", "1e6", "1e7"):
        for input_name in ("normal", "abs(normal)"):
            for keep in ("0.1", "1", "10", "50"):
                t.add("clipByPivot", f"n={size} {input_name}, keep {keep} %", "ns/elem",
                      f"clipByPivot/{input_name}/n={size}/keep={keep}", "clipByPivot", condat,
                      1.0 if size == "1e5" else 0.5, ("memcpy",))
    t.add("clipByPivot", "n=1e6 abs(normal), keep 1 %, against the floor", "ns/elem",
          "clipByPivot/abs(normal)/n=1e6/keep=1", "clipByPivot", "memcpy", 5.0, (condat,),
          label="memcpy of b")
    for keep in ("0.1", "1", "10", "50"):
        t.add("clipByQueue projectByQueue", f"n=1e6 abs(normal), keep {keep} %", "ns/elem",
              f"clipByQueue/abs(normal)/n=1e6/keep={keep}", "projectByQueue", condat,
              1.0 if keep in ("0.1", "1") else None,
              ("projectByQueueWeighted", "std::sort", "memcpy"))
    for keep in ("0.1", "1"):
        t.add("clipByOrder", f"n=1e6 abs(normal), keep {keep} %", "ns/elem",
              f"clipByOrder/abs(normal)/n=1e6/keep={keep}", "clipByOrder", condat, 1.0,
              ("std::sort", "memcpy"))
    t.add("clipByOrder", "n=1e6 normal, keep 10 %", "ns/elem",
          "clipByOrder/normal/n=1e6/keep=10", "clipByOrder", "std::sort", 1.2, (condat, "memcpy"))
    t.add("clipByOrder", "n=1e6 abs(normal), keep 10 % (sorts)", "ns/elem",
          "clipByOrder/abs(normal)/n=1e6/keep=10", "clipByOrder", "std::sort", 1.2,
          (condat, "memcpy"))


def build_table(data):
    t = Table(data)
    add_projection_lines(t)
    # The inputs that make a first-value pivot quadratic, against the same
    # input through std::sort.
    for name in ("constant", "ascending", "descending", "sparse"):
        t.add("clipByOrder", f"n=1e6 {name}, tau a tenth of the positive sum", "ns/elem",
              f"clipByOrder/{name}/n=1e6", "clipByOrder", "std::sort", 1.5)
    t.add("Quillon_chainDraw", "2 states, 100x100 grid, 100 sweeps", "ns/update",
          "chainDraw/2-states-grid/nodes=10000", "chainDraw", "rand()", 2.0,
          ("start", "checks", "index copies"))
    t.add("Quillon_chainDraw", "5 states, chain of 1e4, 100 sweeps", "ns/update",
          "chainDraw/5-states-chain/nodes=10000", "chainDraw", "rand()", 2.0,
          ("start", "checks", "index copies"))
    for side in (32, 8):
        for tied in (1, 0):
            others = ("no curvature in one sweep",) + (
                ("layout copy", "checks", "index copies") if side == 32 else ())
            t.add("Quillon_condLikCurv",
                  f"{side}x{side}, 5/10 feat, 100 inst, tied={tied}, no curvature", "ns/term",
                  f"condLikCurv/{side}x{side}/tied={tied}", "no curvature", "with curvature",
                  None, others)
    for layout in ("tied", "untied"):
        base = f"paramLikCurv/32x32/800/{layout}"
        t.add("paramLikCurv", f"32x32, 5/10 feat, 800 inst, {layout}, [f, g], 1 thread", "ns/term",
              f"{base}/floor", "kernel [f,g] 1 thread", "streaming read", 3.0,
              ("kernel [f,g] 1 thread, features on 2 MB pages",))
        t.add("paramLikCurv", f"32x32, 5/10 feat, 800 inst, {layout}, [f, g], 15 threads",
              "ns/term", f"{base}/threads", "[f,g] 15 threads", "[f,g] 1 threads", None,
              ("[f,g] 4 threads", "[f,g] 8 threads"), label="itself on 1 thread")
        for threads in (1, 15):
            t.add("paramLikCurv", f"32x32, 5/10 feat, 800 inst, {layout}, [f, g, H], "
                  f"{threads} thread{'s' if threads > 1 else ''}", "ns/term",
                  f"{base}/curvature/{threads}threads", "[f,g,H]", "[f,g]",
                  2.0 if layout == "untied" else None)
        t.add("paramLikCurv", f"8x8, 5/10 feat, 32 inst (in cache), {layout}, [f, g], 1 thread",
              "ns/term", f"paramLikCurv/8x8/32/{layout}/in cache", "kernel [f,g] 1 thread",
              "streaming read", None)
    for inst, feat in ((100, 10), (1, 1)):
        t.add("Quillon_linkCovariates", f"32x32, {inst} inst, {feat} node feat", "ns/entry",
              f"linkCovariates/32x32/{inst}-instances/{feat}-features", "linkCovariates",
              "result-size copy", 2.0, ("index copy",))
    return t


def write_plot(data, out_dir):
    """scaling.png: the projections' ns per element against n, the sampler's ns
    per update against the number of nodes beside rand()."""
    medians = lambda row, name: statistics.median(data[row][name])
    proj = os.path.join(out_dir, "scaling-projections.dat")
    names = ["clipByPivot", "clipByQueue", "clipByOrder", "Condat (published)", "std::sort",
             "memcpy"]
    with open(proj, "w") as f:
        for exp in (4, 5, 6, 7):
            row = f"scaling/abs(normal)/n=1e{exp}/keep=10"
            f.write(f"{10 ** exp} " + " ".join(f"{medians(row, n):.6g}" for n in names) + "\n")
    sampler = os.path.join(out_dir, "scaling-sampler.dat")
    with open(sampler, "w") as f:
        for grid_side, chain_length in ((10, 100), (32, 1000), (100, 10000), (316, 100000),
                                        (1000, 1000000)):
            g = f"chainDraw/2-states-grid/nodes={grid_side * grid_side}"
            c = f"chainDraw/5-states-chain/nodes={chain_length}"
            f.write(f"{grid_side * grid_side} {medians(g, 'chainDraw'):.6g} "
                    f"{medians(g, 'rand()'):.6g} {chain_length} {medians(c, 'chainDraw'):.6g} "
                    f"{medians(c, 'rand()'):.6g}\n")
    png = os.path.join(out_dir, "scaling.png")
    series = []
    for i, name in enumerate(names):
        source = f"'{proj}'" if i == 0 else "''"
        series.append(f"{source} using 1:{i + 2} title '{name}' with linespoints")
    script = f"""
set terminal pngcairo size 1100,440 font 'sans,10'
set output '{png}'
set multiplot layout 1,2
set logscale xy
set grid
set key outside bottom center horizontal maxrows 2
set format x '10^{{%T}}'
set title 'Projections, abs(normal), keep 10 %: time per element'
set xlabel 'n'
set ylabel 'ns per element (median of the rounds)'
plot {", ".join(series)}
set title 'Quillon\\_chainDraw: time per node update'
set xlabel 'nodes'
set ylabel 'ns per node update (median of the rounds)'
set yrange [10:300]
plot '{sampler}' using 1:2 title '2 states, grid' with linespoints, \\
     '' using 4:5 title '5 states, chain' with linespoints, \\
     '' using 1:3 title 'rand(), one call per update' with linespoints
unset multiplot
"""
    try:
        subprocess.run(["gnuplot"], input=script, text=True, check=True)
    except FileNotFoundError:
        print("gnuplot is missing: no plot", file=sys.stderr)
        return None
    return png


def main():
    args = sys.argv[1:]
    build, octave, rounds, min_time = "build", False, 7, "0.05"
    while args:
        a = args.pop(0)
        if a == "--octave":
            octave = True
        elif a == "--rounds":
            rounds = int(args.pop(0))
        elif a == "--min-time":
            min_time = args.pop(0)
        else:
            build = a
    if rounds < 7:
        print("note: fewer than 7 rounds; the verdicts are not the suite's", file=sys.stderr)
    out_dir = os.path.join(build, "bench")
    data, raw = {}, []
    for program in PROGRAMS:
        rows, lines = run_program(build, program, rounds, min_time)
        data.update(rows)
        raw.extend(lines)
    with open(os.path.join(out_dir, "rounds.csv"), "w", newline="") as f:
        writer = csv.DictWriter(f, ["row", "contender", "round", "ns_per_unit"])
        writer.writeheader()
        writer.writerows(raw)
    table = build_table(data)
    print(table.markdown())
    print()
    print(WORDS)
    sys.stdout.flush()
    png = write_plot(data, out_dir)

    fields = ["kernel", "workload", "unit", "rounds", "kernel_median", "peer", "peer_median",
              "ratio_median", "ratio_min", "ratio_max", "ratio_low", "ratio_high", "goal",
              "verdict"]
    summary = os.path.join(out_dir, "summary.csv")
    with open(summary, "w", newline="") as f:
        writer = csv.DictWriter(f, fields, extrasaction="ignore")
        writer.writeheader()
        writer.writerows(table.lines)

    if octave:
        script = os.path.join(HERE, "octave_bench.m")
        octave_dir = os.path.abspath(os.path.join(build, "octave"))
        octave_csv = os.path.abspath(os.path.join(out_dir, "octave-summary.csv"))
        subprocess.run(["octave-cli", "--no-history", "--norc", "--quiet", "--eval",
                        f"addpath('{octave_dir}'); quillonBenchRounds = {rounds}; "
                        f"quillonBenchCsv = '{octave_csv}'; run('{script}')"], check=True)
        with open(octave_csv) as f, open(summary, "a", newline="") as out:
            rows = list(csv.DictReader(f))
            writer = csv.DictWriter(out, fields, extrasaction="ignore")
            writer.writerows(rows)
        os.remove(octave_csv)
    print(f"\nWritten: {os.path.join(out_dir, 'rounds.csv')}, {summary}"
          + (f", {png}" if png else ""), file=sys.stderr)


if __name__ == "__main__":
    main()
