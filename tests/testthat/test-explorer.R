# noise_explorer(): the code it shows against the grid behind its picture,
# its messages for settings the package refuses, and the app in a browser.

test_that("the explorer says what to install when shiny is missing", {
  local_mocked_bindings(shiny_installed = function() FALSE)
  for (f in list(noise_explorer, noise_explorer_app)) {
    err <- expect_error(f(), 'install.packages("shiny")', fixed = TRUE)
    expect_s3_class(err, "rlang_error")
  }
  err <- expect_error(noise_explorer())
  expect_identical(err$call[[1]], quote(noise_explorer))
})

test_that("the code shown sets exactly the values of the controls", {
  skip_if_not_installed("shiny")
  # Values whose shortest decimals need all 17 digits, or are long
  cases <- list(
    list(frequency = 0.1 + 0.2, gain = 1 / 3, lacunarity = 2 + 2^-51, seed = -2147483647),
    list(frequency = 1e-7 * 3, gain = 0.5, lacunarity = 1.9, seed = 2147483647))
  shiny::testServer(noise_explorer_app(), {
    for (values in cases) {
      for (view in c("grey", "hillshade", "tiled", "loop")) {
        do.call(session$setInputs, c(values, list(type = "smooth", octaves = 2,
          fractal = "ridged", continuous = TRUE, view = view)))
        call <- parse(text = output$code)[[1]]
        if (view == "hillshade") call <- call[[3]]
        shown <- lapply(as.list(call)[c(names(values), "type", "octaves", "fractal", "continuous")],
          eval, baseenv())
        expect_identical(shown, c(values, list(type = "smooth", octaves = 2,
          fractal = "ridged", continuous = TRUE)), info = view)
      }
    }
  })
})

test_that("Done returns the call of the last grid shown, which runs, and Cancel NULL", {
  skip_if_not_installed("shiny")
  returned <- list()
  # stopApp()'s own argument name.
  local_mocked_bindings(stopApp = function(returnValue = invisible()) { # nolint
    returned <<- c(returned, list(returnValue))
  }, .package = "shiny")
  shiny::testServer(noise_explorer_app(), {
    session$setInputs(type = "smooth", frequency = 0.02, octaves = 3, lacunarity = 2,
      gain = 0.5, fractal = "billow", seed = 5, continuous = FALSE, view = "tiled")
    session$setInputs(done = 1)
    expect_identical(returned, list(output$code))
    expect_match(returned[[1]],
      "^noise_tileable\\(c\\(512, 512\\), frequency = 0.02, type = \"smooth\"")
    # While a setting is refused, or a field is emptied, the last grid's call
    shown <- output$code
    for (refused in list(list(frequency = 0), list(frequency = NA), list(gain = NA, seed = 3e9),
      list(octaves = 2000))) {
      do.call(session$setInputs, refused)
      expect_match(output$message, "Done returns the call of the last picture shown.",
        fixed = TRUE)
      session$setInputs(done = length(returned) + 1)
      expect_identical(returned[[length(returned)]], shown, info = deparse(refused))
    }
    expect_identical(dim(eval(parse(text = returned[[length(returned)]]))), c(512L, 512L))
    session$setInputs(frequency = 0.03, octaves = 3, gain = 0.5, seed = 5, view = "loop",
      done = 99)
    expect_match(returned[[length(returned)]],
      "^noise_loop\\(c\\(256, 256\\), frames = 24, frequency = 0.03")
    session$setInputs(cancel = 1)
    expect_null(returned[[length(returned)]])
  })
})

test_that("refused settings show the package's message, naming only the explorer's settings", {
  skip_if_not_installed("shiny")
  cases <- list(
    list(input = list(frequency = 0),
      message = "`frequency` must be a single positive finite number"),
    list(input = list(octaves = 200), message = "Lower `frequency`, `octaves` or `lacunarity`."),
    list(input = list(octaves = 30, view = "loop"),
      message = "Lower `frequency`, `octaves` or `lacunarity`."),
    list(input = list(octaves = 30, view = "hillshade"),
      message = "Lower `frequency`, `octaves` or `lacunarity`."),
    list(input = list(octaves = 1000), message = "`octaves` must be at most 961"),
    # Four times the frequency, the hillshade's zscale, overflows
    list(input = list(frequency = 1e308, view = "hillshade"), message = "Lower `frequency`"),
    list(input = list(frequency = NA_real_), message = "`frequency` must be"),
    list(input = list(seed = 3e9), message = "`seed` must be NULL or a whole number"),
    list(input = list(gain = NA), message = "`gain`"),
    # Accepted again after a refusal: the message goes
    list(input = list(type = "fast", continuous = TRUE, view = "loop"), message = NULL))
  accepted <- list(type = "smooth", frequency = 0.01, octaves = 3, lacunarity = 2, gain = 0.5,
    fractal = "fbm", seed = 1, continuous = FALSE, view = "grey")
  shiny::testServer(noise_explorer_app(), {
    for (case in cases) {
      expect_no_warning(do.call(session$setInputs, utils::modifyList(accepted, case$input)))
      if (is.null(case$message)) {
        expect_identical(output$message, "")
        next
      }
      expect_match(output$message,
        "^Error in `(fractal_grid|noise_loop|surface_normals)\\(\\)`: ")
      expect_match(output$message, case$message, fixed = TRUE)
      named <- regmatches(output$message, gregexpr("`[a-z_]+`", output$message))[[1]]
      expect_in(gsub("`", "", named), names(explorer_defaults))
      expect_error(output$picture, class = "shiny.silent.error")
    }
  })
})

test_that("the octaves field's maximum is the package's for the lacunarity and gain", {
  skip_if_not_installed("shiny")
  maxima <- list()
  # updateNumericInput()'s own argument names.
  local_mocked_bindings(updateNumericInput = function(session, inputId, ..., max = NULL) { # nolint
    maxima[[length(maxima) + 1]] <<- list(inputId, max)
  }, .package = "shiny")
  expect_match(format(explorer_ui()), 'id="octaves" type="number"[^>]* min="1" max="961"')
  shiny::testServer(noise_explorer_app(), {
    session$setInputs(lacunarity = 2, gain = 10)
    session$setInputs(lacunarity = 1, gain = 1)
    session$setInputs(lacunarity = NA, gain = 1)
  })
  expect_equal(maxima, list(list("octaves", 289), list("octaves", .Machine$integer.max)))
})

test_that("in a browser, the picture follows the controls and its code gives its grid", {
  use_headless_chromium()
  app <- shinytest2::AppDriver$new(noise_explorer_app(), name = "explorer",
    width = 1280, height = 800, load_timeout = 60000, timeout = 30000)
  on.exit(app$stop(), add = TRUE)
  shows_its_grid <- function(info) {
    code <- app$get_value(output = "code")
    expect_identical(eval(parse(text = code)), app$get_value(export = "grid"), info = info)
  }
  picture <- function() app$get_value(output = "picture")$src
  # Where an element is in the window: list(left, top, right, bottom, width)
  box <- function(selector) {
    app$get_js(sprintf("(() => { const r = document.querySelector('%s').getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width}; })()",
      selector))
  }

  first <- picture()
  shows_its_grid("defaults")
  app$set_inputs(type = "smooth", fractal = "ridged", octaves = 5, seed = 7)
  expect_false(identical(picture(), first))
  expect_match(app$get_value(output = "code"),
    'fractal_grid(c(512, 512), frequency = 0.01, type = "smooth", seed = 7,', fixed = TRUE)
  for (view in c("hypsometric", "hillshade", "tiled", "loop", "grey")) {
    before <- picture()
    app$set_inputs(view = view)
    expect_false(identical(picture(), before), info = view)
    shows_its_grid(view)
    # One element to a pixel in every view: the loop's 256 across half the
    # stage, the others' 512 across all of it
    expect_equal(box("#picture img")$width, box("#picture")$width / if (view == "loop") 2 else 1,
      info = view)
  }
  # On a wide screen, the controls beside the picture, which has its full size
  expect_lte(box(".explorer-controls")$right, box("#picture")$left)
  expect_equal(box("#picture")$width, 512)

  app$set_inputs(frequency = 0)
  expect_match(app$get_value(output = "message"),
    "Error in `fractal_grid()`: `frequency` must be a single positive finite number.", fixed = TRUE)
  expect_null(app$get_value(export = "grid"))
  # Screenshots to look at: in NIMBREL2_SCREENSHOTS when set
  dir <- Sys.getenv("NIMBREL2_SCREENSHOTS", tempdir())
  dir.create(dir, showWarnings = FALSE, recursive = TRUE)
  screenshot <- function(name) {
    path <- file.path(dir, name)
    unlink(path)
    app$get_screenshot(path)
    png_signature <- as.raw(c(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a))
    expect_identical(readBin(path, "raw", 8), png_signature)
  }
  screenshot("explorer-message.png")
  app$set_inputs(frequency = 0.02, view = "hypsometric")
  expect_identical(app$get_value(output = "message"), "")
  shows_its_grid("after the message")
  screenshot("explorer.png")

  # On a phone: nothing wider than the screen, and each control in sight
  # together with the whole picture
  app$set_window_size(400, 800)
  app$wait_for_js("window.innerWidth === 400")
  expect_lte(app$get_js("document.documentElement.scrollWidth"), 400)
  expect_gt(box("#picture")$width, 300)
  for (id in c("type", "frequency", "octaves", "lacunarity", "gain", "fractal", "seed",
    "continuous")) {
    group <- sprintf(".form-group:has(#%s)", id)
    app$run_js(sprintf("document.querySelector('%s').scrollIntoView({block: 'end'})", group))
    control <- box(group)
    seen <- box("#picture")
    expect_true(seen$top >= 0 && seen$bottom <= 800 && control$bottom <= 800 &&
      control$top >= seen$bottom, info = id)
  }
  app$set_inputs(frequency = 0.01)
  screenshot("explorer-phone.png")
})
