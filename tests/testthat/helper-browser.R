# Headless Chromium for shinytest2. As root in a container without a
# sandbox, Chromium needs --no-sandbox (in chromote's defaults); with a
# fresh profile and none of its background connections it starts on a
# machine whose only network is the loopback.
use_headless_chromium <- function() {
  skip_on_cran()
  skip_if_not_installed("shinytest2")
  skip_if_not_installed("chromote")
  if (!nzchar(Sys.getenv("CHROMOTE_CHROME"))) {
    chrome <- Sys.which(c("chromium", "chromium-browser", "google-chrome"))
    chrome <- chrome[nzchar(chrome)]
    skip_if(length(chrome) == 0, "no Chromium or Chrome to drive")
    Sys.setenv(CHROMOTE_CHROME = chrome[[1]])
  }
  chromote::set_chrome_args(c(chromote::default_chrome_args(), "--disable-gpu",
    "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    paste0("--user-data-dir=", tempfile("chromium-profile-"))))
}
