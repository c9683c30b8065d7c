var KX = {
  slides: {$slides_data},
  options: {$options},
  lang: {$language_entries},
  page: {
    name: "{$name}", description: "{$description}", author: "{$author}",
    copyright: "{$copyright}", homepage: "{$homepage}", date: "{$date}",
    appname: "{$appname}", appversion: "{$appversion}", apphomepage: "{$apphomepage}",
    width: {$width}, height: {$height}, bgcolor: "{$bgcolor}",
    ccStyle: "{$cc_css_style}", ccModes: {$cc_modes}, ccBackground: "{$cc_bgimg}", scorm: {$export_scorm}, language: "{$language}"
  }
};
var TemplateParams = {$template_params};
