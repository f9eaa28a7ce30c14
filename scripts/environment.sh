# Sourced by the run and test scripts: what Qt WebEngine needs on this kind of machine.
# Chromium's sandbox cannot start as root; a desktop user keeps it.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
