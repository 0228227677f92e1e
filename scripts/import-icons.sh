#!/usr/bin/env bash
# Copies the line icons of the built-in icon themes from pinned npm packages
# into src/ui/themes/icons, with each package's licence. Run once by hand when
# the set of icon names changes; the copied files are committed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dest="$root/src/ui/themes/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fetch() { # package@version -> folder with the unpacked package
    local spec="$1" dir="$work/$(echo "$1" | tr '/@' '__')"
    mkdir -p "$dir"
    (cd "$dir" && npm pack --silent "$spec" >/dev/null && tar xzf ./*.tgz)
    echo "$dir/package"
}

lucide="$(fetch lucide-static@1.87.0)"
tabler="$(fetch @tabler/icons@3.57.0)"
phosphor="$(fetch @phosphor-icons/core@2.1.1)"
material="$(fetch @material-design-icons/svg@0.14.15)"

# Our name -> the name in each source: lucide, tabler, phosphor, material.
map=(
    "settings settings settings gear settings"
    "accounts users users users group"
    "news newspaper news newspaper newspaper"
    "star star star star star"
    "bug bug bug bug bug_report"
    "server server server hard-drives dns"
    "unknown_server server-off server-off hard-drive storage"
    "noaccount user-x user-off user-minus person_off"
    "status-locked lock lock lock lock"
    "status-bad circle-x circle-x x-circle cancel"
    "status-linked link link link link"
    "dialog-warning triangle-alert alert-triangle warning warning"
    "warning triangle-alert alert-triangle warning warning"
    "error octagon-x alert-octagon octagon error"
    "loadermods package package package inventory_2"
    "resourcepacks image photo image image"
    "externaltools wrench tool wrench build"
    "proxy network network network lan"
)

# Tabler's themes: colour of the strokes per theme.
declare -A tablerColor=([dx_colored]="#2f9e44" [dx_light]="#ffffff" [dx_dark]="#000000" [dx_blue]="#1c7ed6")

mkdir -p "$dest/licences"
for line in "${map[@]}"; do
    read -r ours luc tab pho mat <<<"$line"
    mkdir -p "$dest/zentrik/scalable"
    # A mid grey reads on both the dark and the bright palettes.
    sed 's/currentColor/#8a8f98/g' "$lucide/icons/$luc.svg" >"$dest/zentrik/scalable/$ours.svg"
    for t in "${!tablerColor[@]}"; do
        mkdir -p "$dest/$t/scalable"
        sed "s/currentColor/${tablerColor[$t]}/g" "$tabler/icons/outline/$tab.svg" >"$dest/$t/scalable/$ours.svg"
    done
    mkdir -p "$dest/breeze_light/scalable" "$dest/breeze_dark/scalable"
    sed 's/currentColor/#000000/g' "$phosphor/assets/regular/$pho.svg" >"$dest/breeze_light/scalable/$ours.svg"
    sed 's/currentColor/#ffffff/g' "$phosphor/assets/regular/$pho.svg" >"$dest/breeze_dark/scalable/$ours.svg"
    mkdir -p "$dest/flat/scalable" "$dest/flat_white/scalable"
    sed 's/<svg /<svg fill="#000000" /' "$material/outlined/$mat.svg" >"$dest/flat/scalable/$ours.svg"
    sed 's/<svg /<svg fill="#ffffff" /' "$material/outlined/$mat.svg" >"$dest/flat_white/scalable/$ours.svg"
done

# Names only the base theme draws; the variant themes inherit them from it.
zentrikOnly=(
    "status-running activity"
    "rename pencil"
    "tag tag"
    "shortcut link"
    "refresh refresh-cw"
    "custom-commands terminal"
    "help circle-help"
    "coremods cpu"
    "datapacks database"
    "shaderpacks sparkles"
    "worlds globe"
    "screenshots camera"
    "status-good circle-check"
    "status-yellow triangle-alert"
    "copy copy"
)
for line in "${zentrikOnly[@]}"; do
    read -r ours luc <<<"$line"
    sed 's/currentColor/#8a8f98/g' "$lucide/icons/$luc.svg" >"$dest/zentrik/scalable/$ours.svg"
done

cp "$lucide/LICENSE" "$dest/licences/lucide-static.LICENSE"
cp "$tabler/LICENSE" "$dest/licences/tabler-icons.LICENSE"
cp "$phosphor/LICENSE" "$dest/licences/phosphor-icons-core.LICENSE"
cp "$material/LICENSE" "$dest/licences/material-design-icons-svg.LICENSE"
# Apache-2.0 asks that a NOTICE file travel with the work when there is one.
if [ -f "$material/NOTICE" ]; then cp "$material/NOTICE" "$dest/licences/material-design-icons-svg.NOTICE"; fi
echo "Imported $((${#map[@]} + ${#zentrikOnly[@]})) icon names into $dest"
