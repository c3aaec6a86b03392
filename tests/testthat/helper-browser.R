# Headless Chromium for shinytest2. As root in a container without a
# sandbox, Chromium needs --no-sandbox (in chromote's defaults); with a
# fresh profile and none of its background connections it starts on a
# machine whose only network is the loopback. On CI a missing browser or
# driver fails the test rather than skipping it.
use_headless_chromium <- function() {
  skip_on_cran()
  # The sanitizer run (tools/sanitize.sh) preloads its runtime into every
  # process, Chromium's too, and more than doubles the time; the code the
  # browser drives runs under it in the tests without a browser
  skip_if(grepl("san", Sys.getenv("LD_PRELOAD")), "under a preloaded sanitizer")
  on_ci <- isTRUE(as.logical(Sys.getenv("CI", "false")))
  needs <- function(ok, what) {
    if (ok) return(invisible())
    if (on_ci) stop(what, " is missing: tools/test-deps.sh installs it")
    skip(paste(what, "is missing"))
  }
  needs(requireNamespace("shinytest2", quietly = TRUE) &&
    requireNamespace("chromote", quietly = TRUE), "shinytest2 or chromote")
  chrome <- Sys.getenv("CHROMOTE_CHROME")
  if (!nzchar(chrome)) {
    found <- Sys.which(c("chromium", "chromium-browser", "google-chrome"))
    chrome <- found[nzchar(found)][1]
    needs(!is.na(chrome), "Chromium")
  }
  Sys.setenv(CHROMOTE_CHROME = chrome)
  chromote::set_chrome_args(c(chromote::default_chrome_args(), "--disable-gpu",
    "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    paste0("--user-data-dir=", tempfile("chromium-profile-"))))
}
