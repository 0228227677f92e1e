# Sourced by the benchmark scripts: QUORVALE_BENCH_SHORT=1 is CI's short run,
# small sizes and one round, which shows that each benchmark runs and prints
# real figures; its verdicts say nothing about the targets.
#   sized <full> <short>    prints the full size, or the short run's
bench_short="${QUORVALE_BENCH_SHORT:-0}"
[[ "$bench_short" == 0 ]] && bench_short=""
sized() { if [[ -n "$bench_short" ]]; then echo "$2"; else echo "$1"; fi; }
