# Runs the tests of the client package in tests/client (tools/client.sh
# installs it) and prints "client: N passed, M failed", counting test
# blocks.
library(testthat)
results <- as.data.frame(test_dir("tests/testthat", package = "nimbrel2client",
  load_package = "installed", reporter = "summary", stop_on_failure = FALSE))
failed <- sum(results$failed > 0 | results$error)
cat(sprintf("client: %d passed, %d failed\n", nrow(results) - failed, failed))
quit(status = if (failed > 0) 1 else 0)
