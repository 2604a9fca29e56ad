#!/usr/bin/env bash
# Remakes the guides' screenshots, docs/screens/*.png, with the headless runner from the key script
# docs/screens/tour.keys (run in a scratch folder of build/ that holds the data files). The test
# Screenshots.AreWhatTheTourDrawsNow fails when a committed picture differs from what this makes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVANE_WERROR=ON >/dev/null
cmake --build build --target torvane-headless
scratch=build/screens
rm -rf "$scratch"
mkdir -p "$scratch"
cp data/* "$scratch/"
(cd "$scratch" && ../torvane-headless -f ../../docs/screens/tour.keys >/dev/null)
rm -f docs/screens/*.png
cp "$scratch"/*.png docs/screens/
ls docs/screens/*.png
