# The R code behind each picture of noise_explorer(). The app shows this
# code and makes its picture by evaluating the very same text, so what a
# user copies gives exactly the grid they saw.

# The settings the explorer starts with: a few features across the picture.
explorer_defaults <- list(type = "fast", frequency = 0.01, octaves = 6, lacunarity = 2,
  gain = 0.5, fractal = "fbm", seed = 1, continuous = FALSE)

# The frames of the loop, which the page's animation steps through.
explorer_frames <- 24L

explorer_views <- c("Grey" = "grey", "Hypsometric" = "hypsometric",
  "Hillshade" = "hillshade", "Tiled 3 x 3" = "tiled", "Loop" = "loop")

# The code that makes the grid of `view` with `settings`, a list like
# explorer_defaults.
explorer_code <- function(view, settings) {
  args <- c(
    frequency = format_number(settings$frequency),
    type = encodeString(settings$type, quote = '"'),
    seed = format_number(settings$seed),
    octaves = format_number(settings$octaves),
    lacunarity = format_number(settings$lacunarity),
    gain = format_number(settings$gain),
    fractal = encodeString(settings$fractal, quote = '"'),
    continuous = format(settings$continuous))
  args <- paste(names(args), "=", args)
  # Past 4.5e307, where four times the frequency overflows, the frequency
  # itself: the grid is refused for its frequency then
  zscale <- 4 * settings$frequency
  if (is.numeric(zscale) && is.infinite(zscale)) zscale <- settings$frequency
  switch(view,
    grey = , hypsometric = wrap_call("fractal_grid", c("c(512, 512)", args)),
    # Four times the default zscale flattens the relief, which shades gently
    hillshade = paste0(
      wrap_call("terrain <- surface_normals",
        c("c(512, 512)", args, paste("zscale =", format_number(zscale)))), "\n",
      "# Lit from the north-west\n",
      "shade <- sin(pi / 4) * cos(terrain$slope) +\n",
      "  cos(pi / 4) * sin(terrain$slope) * cos(7 * pi / 4 - terrain$aspect)"),
    tiled = wrap_call("noise_tileable", c("c(512, 512)", args)),
    loop = wrap_call("noise_loop", c("c(256, 256)", paste("frames =", explorer_frames), args)))
}

# The shortest decimal that reads back as the same double, so that the code
# shown gives the same bits as the value the control holds.
format_number <- function(x) {
  if (!is.numeric(x) || length(x) != 1L) return(paste(deparse(x), collapse = " "))
  if (is.na(x)) return("NA")
  for (digits in 15:17) {
    text <- format(x, digits = digits)
    if (identical(as.numeric(text), as.numeric(x))) return(text)
  }
  text
}

# fn(arg1, arg2, ...) broken into lines of at most `width` characters, the
# lines after the first indented by two spaces.
wrap_call <- function(fn, args, width = 80L) {
  lines <- character()
  line <- paste0(fn, "(")
  for (i in seq_along(args)) {
    item <- paste0(args[i], if (i < length(args)) "," else ")")
    if (nchar(line) + 1L + nchar(item) > width && !endsWith(line, "(")) {
      lines <- c(lines, line)
      line <- paste0("  ", item)
    } else {
      line <- paste0(line, if (!endsWith(line, "(")) " ", item)
    }
  }
  paste(c(lines, line), collapse = "\n")
}

# Evaluates the code of a picture: list(grid, error), where error is NULL
# or the message of the package's error, naming the function that raised it.
explorer_run <- function(code) {
  tryCatch(
    list(grid = eval(parse(text = code), new.env(parent = asNamespace("nimbrel2"))),
      error = NULL),
    error = function(e) list(grid = NULL, error = explorer_error(e)))
}

explorer_error <- function(e) {
  call <- conditionCall(e)
  where <- if (is.call(call) && is.name(call[[1]])) {
    sprintf("Error in `%s()`: ", as.character(call[[1]]))
  } else {
    "Error: "
  }
  cli::ansi_strip(paste0(where, conditionMessage(e)))
}
