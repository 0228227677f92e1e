# Sourced by the benchmark scripts: one line per target, "PASS" or "MISS",
# then the figure and the target. A miss sets bench_status to 2, which the
# script exits with.
#   verdict <value> <op> <limit> <text>     op: < <= > >=
bench_status=0
verdict() {
    local value="$1" op="$2" limit="$3" text="$4"
    if awk -v v="$value" -v l="$limit" -v op="$op" \
        'BEGIN { exit !(op == "<" ? v < l : op == "<=" ? v <= l : op == ">" ? v > l : v >= l) }'; then
        echo "PASS $text"
    else
        echo "MISS $text"
        bench_status=2
    fi
}
