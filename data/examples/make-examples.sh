#!/bin/sh
# Writes the example projects of this folder with quillon-cli new from the shipped defaults.
#
#   data/examples/make-examples.sh [QUILLON_CLI]
#
# uk-2022.ulx: a UK supplier's month of 2022 (recast methodology) with wheat and sugar beet
#   ethanol, rapeseed and used-cooking-oil biodiesel, HVO from used cooking oil and biomethane from
#   wet manure; the wheat chain carries a measured crop yield, the
#   rapeseed chain a plant that reports all its data as actual, the used cooking oil a shorter
#   collection leg.
# uk-2012.ulx: a UK month of 2012 (methodology period 3) with wheat and sugar beet ethanol,
#   rapeseed and tallow biodiesel and palm HVO with methane capture.
# irish-2023.ulx: an Irish supplier's month of 2023 with sugar beet ethanol, rapeseed and used
#   cooking oil biodiesel, pure rapeseed oil and biomethane from maize whole plant (open
#   digestate, off-gas burnt).
# Chain lines are those of `quillon-cli defaults chains` for the version of each month.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
cli="${1:-$here/../../build/src/cli/quillon-cli}"
# Written anew: saving over an existing project would leave a ".bak" copy beside it.
rm -f "$here/uk-2022.ulx" "$here/uk-2012.ulx" "$here/irish-2023.ulx"

"$cli" new "$here/uk-2022.ulx" --scheme uk --year 20220 --month 3 \
    --chain 0 --chain 1 --chain 26 --chain 31 --chain 38 --chain 46 \
    --country "United Kingdom" --name "Example UK supplier" --quantity 250000 \
    --actual 0:CropProduction1.CropYield=8.4 \
    --actual 26:Conversion1.AllReportedDataActual=1 \
    --actual 26:Conversion1#2.AllReportedDataActual=1 \
    --actual 31:FeedstockTrans.Distance=35

"$cli" new "$here/uk-2012.ulx" --scheme uk --year 20120 --month 1 \
    --chain 0 --chain 1 --chain 10 --chain 16 --chain 20 \
    --country "United Kingdom" --name "Example UK supplier" --quantity 180000

"$cli" new "$here/irish-2023.ulx" --scheme irish --year 20230 --month 1 \
    --chain 1 --chain 26 --chain 31 --chain 40 --chain 47 \
    --country Ireland --name "Example Irish supplier" --quantity 120000
