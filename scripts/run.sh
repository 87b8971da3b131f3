#!/usr/bin/env bash
# The main job: set up the machine, build Tavlin and install it for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
bash scripts/install-user.sh
