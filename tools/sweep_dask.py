#!/usr/bin/python3
"""A tuning sweep sharded over a Dask cluster: each shard of the grid is one task, run on a worker as
`salon sweep GRID --shard K/N`, and the shards' CSVs are merged in order into one, byte for byte the
CSV the sweep gives on one machine. The map (SVG) is then drawn here from the merged CSV.

    /usr/bin/python3 tools/sweep_dask.py GRID.json OUT.csv --local 8          # a cluster of 8 worker processes here
    /usr/bin/python3 tools/sweep_dask.py GRID.json OUT.csv --scheduler tcp://HOST:8786 \\
        --program /opt/salon/bin/salon --shards 64                           # a real cluster's scheduler

The grid travels with each task (workers need not share a file system); the program and its assets
must be on every worker (--program names where; --assets a content folder there). Debian's
python3-distributed; run with /usr/bin/python3.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def run_shard(program, grid_name, grid_text, shard, shards, threads, assets):
    """One shard on a worker: the grid written to a folder of its own, the program run, its CSV back."""
    with tempfile.TemporaryDirectory(prefix="salon-shard-") as folder:
        grid = os.path.join(folder, grid_name)  # the grid's own name, for the program's messages
        out = os.path.join(folder, "shard.csv")
        with open(grid, "w", encoding="utf-8") as f:
            f.write(grid_text)
        command = [program, "sweep", grid, out, "--shard", f"{shard}/{shards}", "--threads", str(threads), "--no-progress"]
        if assets:
            command += ["--assets", assets]
        try:
            done = subprocess.run(command, capture_output=True, text=True)
        except OSError as e:
            raise RuntimeError(f"shard {shard}/{shards}: {program} cannot be run on this worker: {e.strerror}") from None
        if done.returncode != 0:
            raise RuntimeError(f"shard {shard}/{shards}: {program} exited with {done.returncode}: {done.stderr.strip()}")
        with open(out, encoding="utf-8") as f:
            return f.read()


def merge(parts):
    """The shards' CSVs in shard order under the one heading they all share."""
    heading = None
    rows = []
    for k, text in enumerate(parts, 1):
        first, _, body = text.partition("\n")
        if heading is None:
            heading = first
        elif first != heading:
            raise RuntimeError(f"shard {k} has another heading than shard 1: {first!r}")
        rows.append(body)
    return heading + "\n" + "".join(rows)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("grid", help="the grid file (JSON)")
    p.add_argument("out", help="the merged CSV; the map is drawn beside it (.svg)")
    where = p.add_mutually_exclusive_group(required=True)
    where.add_argument("--scheduler", help="the cluster's scheduler address, e.g. tcp://10.0.0.5:8786")
    where.add_argument("--local", type=int, metavar="N", help="start a cluster of N worker processes on this machine")
    p.add_argument("--shards", type=int, default=0, help="tasks the grid is cut into (default: four per worker thread)")
    p.add_argument("--threads", type=int, default=1, help="threads each shard's program plays on (default 1)")
    p.add_argument("--program", default=os.path.join(here, "..", "build", "app", "salon"),
                   help="the salon program, as the workers find it (default: this tree's build)")
    p.add_argument("--local-program", help="the program that draws the map here (default: --program)")
    p.add_argument("--assets", help="the content folder on the workers (default: assets/ beside the program)")
    p.add_argument("--target", help='passed to the map: list the variants closest to e.g. "guest4=20m,cap=30m"')
    p.add_argument("--no-map", action="store_true", help="only the merged CSV")
    args = p.parse_args(argv)

    try:
        with open(args.grid, encoding="utf-8") as f:
            grid_text = f.read()
    except OSError as e:
        print(f"sweep_dask: the grid {args.grid} cannot be read: {e.strerror}", file=sys.stderr)
        return 2
    if args.local is not None and args.local < 1:
        print("sweep_dask: --local takes a number of workers from 1", file=sys.stderr)
        return 2
    program = os.path.abspath(args.program) if args.scheduler is None else args.program
    if args.scheduler is None and not os.access(program, os.X_OK):
        print(f"sweep_dask: the program {program} is not there to run (build it, or give --program)", file=sys.stderr)
        return 2
    if args.shards < 0 or args.threads < 1:
        print("sweep_dask: --shards takes 1 or more (0: four per worker thread), --threads 1 or more", file=sys.stderr)
        return 2

    from dask.distributed import Client, LocalCluster  # after the checks: importing takes a while

    started = time.monotonic()
    cluster = None
    if args.local is not None:
        # no dashboard and a free port: other clusters may run on this machine
        cluster = LocalCluster(n_workers=args.local, threads_per_worker=1, processes=True,
                               dashboard_address=None, scheduler_port=0, silence_logs=40)
        client = Client(cluster)
    else:
        client = Client(args.scheduler, timeout="30s")
    try:
        slots = sum(client.nthreads().values()) or 1
        shards = args.shards or 4 * slots
        futures = [client.submit(run_shard, program, os.path.basename(args.grid), grid_text, k, shards, args.threads, args.assets,
                                 key=f"salon-sweep-shard-{k}-of-{shards}", pure=False)
                   for k in range(1, shards + 1)]
        try:
            parts = client.gather(futures)
        except RuntimeError as e:
            print(f"sweep_dask: {e}", file=sys.stderr)
            return 1
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    merged = merge(parts)
    with open(args.out, "w", encoding="utf-8", newline="") as f:
        f.write(merged)
    wall = time.monotonic() - started
    variants = len({line.split(",", 1)[0] for line in merged.splitlines()[1:]})
    print(f"sweep_dask: {variants} variants in {shards} shards on {slots} worker threads in {wall:.1f} s; written to {args.out}")
    if args.no_map:
        return 0
    command = [os.path.abspath(args.local_program or args.program), "sweep", args.grid, args.out, "--from", args.out]
    if args.target:
        command += ["--target", args.target]
    return subprocess.run(command).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
