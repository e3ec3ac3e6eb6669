# The browser's input needs nothing the desktop's library lacks: WebMapping.cpp is in both, so
# its tables are tested where the tests run.
