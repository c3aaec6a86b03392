# Renders images/explorer.png, the README's picture of noise_explorer(),
# by driving the app in headless Chromium (as tools/test-deps.sh installs
# it) with shinytest2:
#
#   Rscript tools/render_explorer.R
library(nimbrel2)
# shinytest2 drives apps only where NOT_CRAN is true
Sys.setenv(NOT_CRAN = "true")
if (!nzchar(Sys.getenv("CHROMOTE_CHROME"))) Sys.setenv(CHROMOTE_CHROME = Sys.which("chromium"))
chromote::set_chrome_args(c(chromote::default_chrome_args(), "--disable-gpu", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update",
  "--disable-sync", paste0("--user-data-dir=", tempfile("chromium-profile-"))))
app <- shinytest2::AppDriver$new(noise_explorer_app(), width = 960, height = 720,
  load_timeout = 60000)
app$set_inputs(type = "smooth", frequency = 0.005, seed = 3, view = "hypsometric")
path <- "images/explorer.png"
unlink(path)
app$get_screenshot(path, screenshot_args = list(scale = 0.75))
app$stop()
cat("Wrote", path, "\n")
