/* The totals pages' own behaviour: a click on a day row tells the screen which day was
   picked (through the address's query), and the picked day is shown on the page. */
$(function () {
  var params = new URLSearchParams(window.location.search);
  var date = params.get("date");
  if (date) {
    $("#selectedDate").text(date);
    $("th[data-date]").filter(function () {
      return $(this).attr("data-date") === date;
    }).closest("tr").addClass("selected");
  }
  $("th[data-date]").closest("tr").on("click", function () {
    var day = $(this).find("th[data-date]").attr("data-date");
    if (!day || day === "0") return;
    window.location.href = "daily_total.html?cmd=sliplist&date=" + encodeURIComponent(day);
  });
});
