'use strict';
(function () {
  function sorted(counts) {
    return Object.keys(counts || {}).map(function (k) { return [k, Number(counts[k]) || 0]; })
      .sort(function (a, b) { return b[1] - a[1] || (a[0] < b[0] ? -1 : 1); });
  }

  function share(n, total) { return total > 0 ? ZS.pct(n / total) : '–'; }

  function draw(map) {
    var total = Number(map.total) || 0;
    var data = map.data || {};
    document.getElementById('total').textContent = '好友总数 ' + ZS.num(total);
    ZS.status('');
    if (total === 0) {
      ZS.status('还没有好友，暂无统计。');
      return;
    }
    var sex = sorted(data.sex), province = sorted(data.province), city = sorted(data.city);

    var s = ZS.card('性别', null, ['性别', '人数', '占比'],
      sex.map(function (r) { return [r[0], ZS.num(r[1]), share(r[1], total)]; }));
    ZS.chart(s.canvas, {
      type: 'doughnut',
      data: { labels: sex.map(function (r) { return r[0]; }),
              datasets: [{ data: sex.map(function (r) { return r[1]; }),
                           backgroundColor: sex.map(function (r, i) { return ZS.color(i); }) }] },
      options: { plugins: { legend: { position: 'right' } } }
    });

    function bars(title, rows, label, limit) {
      var shown = rows.slice(0, limit);
      var c = ZS.card(title, rows.length > limit ? '图中为前 ' + limit + ' 名，表中为全部' : null,
        [label, '人数', '占比'], rows.map(function (r) { return [r[0], ZS.num(r[1]), share(r[1], total)]; }));
      if (!rows.length) { ZS.empty(c.box, '暂无数据'); return; }
      ZS.chart(c.canvas, {
        type: 'bar',
        data: { labels: shown.map(function (r) { return r[0]; }),
                datasets: [{ label: '人数', data: shown.map(function (r) { return r[1]; }), backgroundColor: ZS.color(0) }] },
        options: ZS.barOptions(c.box, shown.length)
      });
    }
    bars('省份', province, '省份', 10);
    bars('城市', city, '城市', 10);
  }

  function start() {
    if (typeof window._g_getFriendsMap !== 'function') {
      ZS.status('请在客户端的“好友统计”中打开此页面：好友数据由客户端提供。');
      ZS.ready();
      return;
    }
    if (!ZS.hasChart) {
      ZS.status('图表库未能加载。', true);
      ZS.ready();
      return;
    }
    try {
      draw(window._g_getFriendsMap() || {});
    } catch (e) {
      ZS.status('好友数据无法读取。', true);
    }
    ZS.ready();
  }
  start();
})();
