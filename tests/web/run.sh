#!/usr/bin/env bash
# Runs the browser tests: puppeteer-core (installed beside the page build) drives Debian's Chromium.
#   tests/web/run.sh SITE_DIR HEADLESS_RUNNER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
site="$(cd "$1" && pwd)"
runner="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$(dirname "$site")/test"
npm_dir="$(dirname "$site")/npm"
mkdir -p "$npm_dir"
if [ ! -d "$npm_dir/node_modules/puppeteer-core" ]; then
  # puppeteer-core drives the installed browser; puppeteer itself would download one.
  (cd "$npm_dir" && npm install --no-audit --no-fund --silent puppeteer-core@26.3.0)
fi
NODE_PATH="$npm_dir/node_modules" exec node "$here/browser_test.js" "$site" "$runner" "$work" "$(cd "$here/../.." && pwd)/data"
