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
    shiny::sidebarLayout(
      shiny::sidebarPanel(width = 3,
        shiny::selectInput("type", "type", c("fast", "smooth"), d$type),
        shiny::numericInput("frequency", "frequency", d$frequency, step = 0.001),
        shiny::numericInput("octaves", "octaves", d$octaves, min = 1, step = 1),
        shiny::numericInput("lacunarity", "lacunarity", d$lacunarity, step = 0.1),
        shiny::numericInput("gain", "gain", d$gain, step = 0.05),
        shiny::selectInput("fractal", "fractal", c("fbm", "ridged", "billow"), d$fractal),
        shiny::numericInput("seed", "seed", d$seed, step = 1),
        shiny::checkboxInput("continuous", "continuous", d$continuous)),
      shiny::mainPanel(width = 9,
        shiny::radioButtons("view", NULL, explorer_views, inline = TRUE),
        # A refused setting's message stands in the picture's place
        shiny::div(class = "explorer-stage",
          shiny::imageOutput("picture", width = "512px", height = "512px"),
          shiny::textOutput("message")),
        shiny::p("The call that makes this grid:"),
        shiny::verbatimTextOutput("code"))))
}

explorer_css <- function() {
  paste0("
.explorer-bar { display: flex; justify-content: space-between; align-items: center; }
.explorer-bar .btn { margin-left: 6px; }
#code { display: inline-block; white-space: pre; margin-top: 0; }
.explorer-stage { position: relative; width: 512px; margin-bottom: 10px; }
#picture { overflow: hidden; background: #f4f4f4; }
#picture img { image-rendering: pixelated; }
#picture img.explorer-loop { animation: explorer-loop 2.4s steps(", explorer_frames, ") infinite; }
@keyframes explorer-loop { from { transform: translateX(0); } to { transform: translateX(-100%); } }
#message { position: absolute; top: 24px; left: 24px; right: 24px; color: #a30000;
  font-weight: bold; white-space: pre-wrap; }
#message:not(:empty) { background: #fff; border: 1px solid #a30000; border-radius: 4px;
  padding: 12px; }
")
}

explorer_server <- function(input, output, session) {
  settings <- shiny::reactive(list(type = input$type, frequency = input$frequency,
    octaves = input$octaves, lacunarity = input$lacunarity, gain = input$gain,
    fractal = input$fractal, seed = input$seed, continuous = input$continuous))
  code <- shiny::reactive(explorer_code(input$view, settings()))
  result <- shiny::reactive(explorer_run(code()))

  output$code <- shiny::renderText(code())
  output$message <- shiny::renderText(result()$error)
  output$picture <- shiny::renderImage({
    grid <- result()$grid
    shiny::req(!is.null(grid))
    explorer_picture(input$view, grid)
  }, deleteFile = TRUE)
  shiny::exportTestValues(grid = result()$grid)

  shiny::observeEvent(input$done, shiny::stopApp(code()))
  shiny::observeEvent(input$cancel, shiny::stopApp(NULL))
}

# Writes the picture of a view's grid to a PNG file and returns what
# shiny::renderImage() takes: 512 x 512 pixels on the page, or one such
# frame after another for the loop.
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
    list(src = file, width = 512L * dim(grid)[3], height = 512L, class = "explorer-loop",
      alt = "Noise, the frames of a loop")
  } else {
    list(src = file, width = 512L, height = 512L, alt = paste("Noise,", view))
  }
}

# Deep water to snow, with the coast at the middle of the range.
hypsometric_palette <- grDevices::colorRampPalette(c("#0b2a4a", "#1f5f8b", "#6fa8c9",
  "#e6d8a8", "#7fae5f", "#3d7a3a", "#7a6440", "#b8a890", "#ffffff"))(256)
