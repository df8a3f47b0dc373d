#!/usr/bin/env python3
"""The benchmark suite: every kernel at its workload beside its peers, one table.

    python3 bench/run_suite.py [BUILD_DIR] [--octave] [--min-time SECONDS]

BUILD_DIR is a Release build with the benchmarks (default: build). Each
bench_* program runs its kernel and the kernel's peers in one process; this
script picks the rows of the workloads below, and prints time per element
(per node update, per instance-node term) and the ratio to each peer, with the
goal each ratio is held against. With --octave it also runs
bench/octave_bench.m in octave-cli on BUILD_DIR/octave and appends its rows.
Ratios come from one run; absolute times on a shared machine are noise.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def run(build, program, pattern, min_time):
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        sys.exit(f"{path} is missing: build with -DQUILLON_BUILD_BENCHMARKS=ON")
    out = subprocess.run(
        [path, f"--benchmark_filter={pattern}", "--benchmark_format=json",
         f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{program} {b['name']}: {b.get('error_message')}")
        rows[b["name"]] = b
    return rows


def ns_per_element(b):
    return b["per_element"] * 1e9  # the counter holds seconds per element


def ns_per_rate(b, counter):
    return 1e9 / b[counter]


def main():
    args = sys.argv[1:]
    build, octave, min_time = "build", False, "0.2"
    while args:
        a = args.pop(0)
        if a == "--octave":
            octave = True
        elif a == "--min-time":
            min_time = args.pop(0)
        else:
            build = a
    table = []  # kernel, workload, unit, ns, [(peer, peer ns)], goal text, met or None

    def row(kernel, workload, unit, ns, peers, goal_peer=None, goal=None):
        verdict, goal_text = None, "-"
        for name, peer_ns in peers:
            if name == goal_peer and goal is not None:
                goal_text = f"<= {goal:g}x {name}"
                verdict = ns / peer_ns <= goal
        table.append((kernel, workload, unit, ns, peers, goal_text, verdict))

    # Pivot search: three radii at 1e6 against Condat, and flatness 1e5..1e7.
    pivot = run(build, "bench_clipByPivot", r"n:(100000|1000000|10000000)/", min_time)
    pivot.update(run(build, "bench_clipByPivot", r"BM_copyPeer/n:1000000$", min_time))
    copy6 = ns_per_element(pivot["BM_copyPeer/n:1000000"])
    for keep in (1, 10, 50):
        key = f"n:1000000/keepPercent:{keep}"
        ns = ns_per_element(pivot["BM_clipByPivot/" + key])
        row("clipByPivot", f"n=1e6 normal, keep {keep}%", "ns/elem", ns,
            [("Condat", ns_per_element(pivot["BM_condatPeer/" + key])),
             ("std::sort", ns_per_element(pivot["BM_sortProjectionPeer/" + key])),
             ("memcpy", copy6)], "Condat", 1.0)
    for keep in (1, 10, 50):
        small = ns_per_element(pivot[f"BM_clipByPivot/n:100000/keepPercent:{keep}"])
        large = ns_per_element(pivot[f"BM_clipByPivot/n:10000000/keepPercent:{keep}"])
        row("clipByPivot", f"n=1e7 vs 1e5, keep {keep}%", "ns/elem", large,
            [("itself at 1e5", small)], "itself at 1e5", 1.25)

    # Heap projection at 1e6.
    queue = run(build, "bench_clipByQueue", r"n:1000000(/|$)", min_time)
    for keep in (1, 10, 50):
        key = f"n:1000000/keepPercent:{keep}"
        ns = ns_per_element(queue["BM_projectI/" + key])
        row("clipByQueue projectI", f"n=1e6 abs(normal), keep {keep}%", "ns/elem", ns,
            [("Condat", ns_per_element(queue["BM_condatPeer/" + key])),
             ("std::sort", ns_per_element(queue["BM_sortProjectionPeer/" + key])),
             ("memcpy", ns_per_element(queue["BM_copyPeer/n:1000000"]))],
            "Condat" if keep == 1 else None, 1.0)

    # Sort projection at 1e6: signed entries take the early copy, abs(normal) sorts.
    order = run(build, "bench_clipByOrder", r"n:1000000(/|$)", min_time)
    for flag, label in ((0, "n=1e6 normal (early copy)"), (1, "n=1e6 abs(normal) (sorts)")):
        key = f"n:1000000/positive:{flag}"
        row("clipByOrder", label, "ns/elem", ns_per_element(order["BM_clipByOrder/" + key]),
            [("std::sort", ns_per_element(order["BM_stdSortPeer/" + key])),
             ("memcpy", ns_per_element(order["BM_copyPeer/n:1000000"]))], "std::sort", 1.2)
    # The inputs that make a first-value pivot quadratic, against the same
    # input through std::sort.
    ordered = run(build, "bench_clipByOrder", r"Ordered/", min_time)
    for code, label in ((0, "constant"), (1, "ascending"), (2, "descending"),
                        (3, "sparse, 5% nonzero")):
        key = f"n:1000000/input:{code}"
        row("clipByOrder", f"n=1e6 {label}", "ns/elem",
            ns_per_element(ordered["BM_clipByOrderOrdered/" + key]),
            [("std::sort", ns_per_element(ordered["BM_stdSortPeerOrdered/" + key]))],
            "std::sort", 1.5)

    # Sampler: node updates against one rand() each.
    chain = run(build, "bench_chainDraw", r"BM_(chainDraw|randPeer)", min_time)
    rand_ns = ns_per_rate(chain["BM_randPeer"], "updates/s")
    for name, label in (("BM_chainDraw_grid2", "2 states, 100x100 grid"),
                        ("BM_chainDraw_chain5", "5 states, chain of 1e4")):
        row("Quillon_chainDraw", label, "ns/update", ns_per_rate(chain[name], "updates/s"),
            [("rand()", rand_ns)], "rand()", 2.0)

    # Pseudo-likelihood (its goal is against Octave code: see the Octave rows).
    cond = run(build, "bench_condLikCurv", r"side:32/", min_time)
    for tied in (1, 0):
        for curv, what in ((0, "no curvature"), (1, "with curvature")):
            b = cond[f"BM_condLikCurv/side:32/tied:{tied}/curv:{curv}"]
            table.append(("Quillon_condLikCurv",
                          f"32x32, 5/10 feat, 100 inst, tied={tied}, {what}", "ns/term",
                          ns_per_rate(b, "terms/s"), [], "in Octave: see below", None))

    # Edge features against a copy of the result's size.
    link = run(build, "bench_linkCovariates", r".", min_time)
    row("Quillon_linkCovariates", "32x32, 100 inst, 10 node feat", "ns/entry",
        ns_per_element(link["BM_linkCovariates"]),
        [("result-size copy", ns_per_element(link["BM_resultCopyPeer"]))], "result-size copy", 2.0)

    lines = ["| kernel | workload | unit | kernel | peers: time (kernel/peer) | goal | |",
             "|---|---|---|---:|---|---|---|"]
    for kernel, workload, unit, ns, peers, goal_text, verdict in table:
        peer_text = "; ".join(f"{name} {peer_ns:.3g} ({ns / peer_ns:.2f}x)"
                              for name, peer_ns in peers) or "-"
        mark = "-" if verdict is None else ("met" if verdict else "NOT met")
        lines.append(f"| {kernel} | {workload} | {unit} | {ns:.3g} | {peer_text} | "
                     f"{goal_text} | {mark} |")
    print("\n".join(lines))
    sys.stdout.flush()

    if octave:
        script = os.path.join(HERE, "octave_bench.m")
        octave_dir = os.path.abspath(os.path.join(build, "octave"))
        subprocess.run(["octave-cli", "--no-history", "--norc", "--quiet", "--eval",
                        f"addpath('{octave_dir}'); run('{script}')"], check=True)


if __name__ == "__main__":
    main()
