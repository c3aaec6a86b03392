# The page and the server of noise_explorer(). Each control's input id is
# the name of the argument it sets; the picture is the output "picture",
# the code behind it the output "code" and a refused setting's message the
# output "message". The grid behind the picture is exported for tests as
# the test value "grid".

explorer_ui <- function() {
  d <- explorer_defaults
  shiny::fluidPage(
    title = "nimbrel2 explorer",
    shiny::tags$head(shiny::tags$style(explorer_css())),
    shiny::div(class = "explorer-bar",
      shiny::h3("nimbrel2 explorer"),
      shiny::div(
        shiny::actionButton("cancel", "Cancel"),
        shiny::actionButton("done", "Done", class = "btn-primary"))),
    shiny::div(class = "explorer-main",
      shiny::div(class = "explorer-view",
        shiny::radioButtons("view", NULL, explorer_views, inline = TRUE),
        # A refused setting's message stands in the picture's place
        shiny::div(class = "explorer-stage",
          shiny::imageOutput("picture", width = "100%", height = "auto"),
          shiny::textOutput("message"))),
      shiny::div(class = "explorer-controls well",
        shiny::selectInput("type", "type", c("fast", "smooth"), d$type),
        shiny::numericInput("frequency", "frequency", d$frequency, step = 0.001),
        shiny::numericInput("octaves", "octaves", d$octaves, min = 1,
          max = most_octaves(d$lacunarity, d$gain), step = 1),
        shiny::numericInput("lacunarity", "lacunarity", d$lacunarity, step = 0.1),
        shiny::numericInput("gain", "gain", d$gain, step = 0.05),
        shiny::selectInput("fractal", "fractal", c("fbm", "ridged", "billow"), d$fractal),
        shiny::numericInput("seed", "seed", d$seed, step = 1),
        shiny::checkboxInput("continuous", "continuous", d$continuous)),
      shiny::div(class = "explorer-code",
        shiny::p("The call that makes this grid:"),
        shiny::verbatimTextOutput("code"))))
}

# On a wide screen the controls stand left of the picture, the code below
# it; on a narrow one the picture comes first, at the width there is, and
# stays in sight while the controls below it scroll. The loop's frames are
# shown one element to a pixel as in the other views, half the stage wide,
# by moving the strip of frames through the picture.
explorer_css <- function() {
  paste0("
.explorer-bar { display: flex; justify-content: space-between; align-items: center;
  flex-wrap: wrap; gap: 6px; }
.explorer-bar h3 { margin: 10px 0; }
.explorer-bar .btn { margin-left: 6px; }
.explorer-main { display: grid; gap: 0 24px; align-items: start;
  grid-template-columns: minmax(200px, 260px) minmax(0, 1fr);
  grid-template-areas: 'controls view' 'controls code'; }
.explorer-view { grid-area: view; min-width: 0; }
.explorer-controls { grid-area: controls; }
.explorer-code { grid-area: code; min-width: 0; }
#code { display: inline-block; max-width: 100%; white-space: pre-wrap; word-break: normal;
  overflow-wrap: break-word; margin-top: 0; }
.explorer-stage { position: relative; width: 100%; max-width: 512px; margin-bottom: 10px; }
#picture { width: 100%; aspect-ratio: 1 / 1; height: auto !important; overflow: hidden;
  background: #f4f4f4; }
#picture img { display: block; width: 100%; height: auto; image-rendering: pixelated; }
#picture img.explorer-loop { width: 50%; aspect-ratio: 1 / 1; margin: 25%; object-fit: cover;
  object-position: 0 0;
  animation: explorer-loop 2.4s steps(", explorer_frames, ", jump-none) infinite; }
@keyframes explorer-loop { from { object-position: 0 0; } to { object-position: 100% 0; } }
#message { position: absolute; top: 24px; left: 24px; right: 24px; color: #a30000;
  font-weight: bold; white-space: pre-wrap; overflow-wrap: anywhere; }
#message:not(:empty) { background: #fff; border: 1px solid #a30000; border-radius: 4px;
  padding: 12px; }
@media (max-width: 767px) {
  .explorer-bar h3 { font-size: 20px; }
  .explorer-main { grid-template-columns: minmax(0, 1fr);
    grid-template-areas: 'view' 'controls' 'code'; }
  .explorer-view { position: sticky; top: 0; z-index: 2; background: #fff; padding-bottom: 4px; }
  .explorer-view .form-group { margin-bottom: 4px; }
  .explorer-stage { margin: 0 auto 4px; }
  .explorer-controls { display: grid; grid-template-columns: 1fr 1fr; gap: 0 12px; padding: 10px; }
  .explorer-controls .form-group { margin-bottom: 6px; }
  .explorer-controls .selectize-control { margin-bottom: 0; }
  .explorer-controls .checkbox { margin-top: 30px; }
}
")
}

explorer_server <- function(input, output, session) {
  settings <- shiny::reactive(list(type = input$type, frequency = input$frequency,
    octaves = input$octaves, lacunarity = input$lacunarity, gain = input$gain,
    fractal = input$fractal, seed = input$seed, continuous = input$continuous))
  code <- shiny::reactive(explorer_code(input$view, settings()))
  result <- shiny::reactive(explorer_run(code()))
  # The call of the last grid shown, which Done returns
  shown <- shiny::reactiveVal()
  shiny::observe(if (is.null(result()$error)) shown(code()))

  output$code <- shiny::renderText(code())
  output$message <- shiny::renderText({
    error <- result()$error
    if (!is.null(error)) paste0(error, "\n\nDone returns the call of the last picture shown.")
  })
  output$picture <- shiny::renderImage({
    grid <- result()$grid
    shiny::req(!is.null(grid))
    explorer_picture(input$view, grid)
  }, deleteFile = TRUE)
  shiny::exportTestValues(grid = result()$grid)

  shiny::observe({
    lacunarity <- input$lacunarity
    gain <- input$gain
    if (is_positive_number(lacunarity) && is_positive_number(gain)) {
      shiny::updateNumericInput(session, "octaves", max = most_octaves(lacunarity, gain))
    }
  })

  shiny::observeEvent(input$done, shiny::stopApp(shown()))
  shiny::observeEvent(input$cancel, shiny::stopApp(NULL))
}

# The most octaves the package sums with this lacunarity and gain.
most_octaves <- function(lacunarity, gain) min(max_octaves(lacunarity, gain), .Machine$integer.max)

is_positive_number <- function(x) is.numeric(x) && length(x) == 1L && is.finite(x) && x > 0

# Writes the picture of a view's grid to a PNG file and returns what
# shiny::renderImage() takes: a pixel per element, or for the loop its
# frames side by side, which the page shows one after another.
explorer_picture <- function(view, grid) {
  grey <- grDevices::grey(0:255 / 255)
  image <- switch(view,
    grey = , hillshade = noise_raster(grid, grey),
    hypsometric = noise_raster(grid, hypsometric_palette),
    # Every second element of the tile keeps three copies of it at 768 pixels
    tiled = {
      half <- grid[seq(1L, nrow(grid), 2L), seq(1L, ncol(grid), 2L)]
      noise_raster(half[rep(seq_len(nrow(half)), 3L), rep(seq_len(ncol(half)), 3L)], grey)
    },
    # The frames side by side in one strip, on one scale
    loop = noise_raster(do.call(rbind, lapply(seq_len(dim(grid)[3]), function(t) grid[, , t])),
      grey))
  file <- tempfile(fileext = ".png")
  grDevices::png(file, width = ncol(image), height = nrow(image))
  grid::grid.raster(image, interpolate = FALSE)
  grDevices::dev.off()
  if (view == "loop") {
    list(src = file, width = 256L, height = 256L, class = "explorer-loop",
      alt = "Noise, the frames of a loop")
  } else {
    list(src = file, width = 512L, height = 512L, alt = paste("Noise,", view))
  }
}

# Deep water to snow, with the coast at the middle of the range.
hypsometric_palette <- grDevices::colorRampPalette(c("#0b2a4a", "#1f5f8b", "#6fa8c9",
  "#e6d8a8", "#7fae5f", "#3d7a3a", "#7a6440", "#b8a890", "#ffffff"))(256)
