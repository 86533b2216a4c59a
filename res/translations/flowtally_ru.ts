<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Справка Flowtally</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>CLinkStatic</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Операционной системе не хватает
памяти или ресурсов.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Указанный файл не найден.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Указанный путь не найден.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Операционная система запретила
доступ к указанному файлу.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Недостаточно памяти для завершения операции.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Недопустимый файл .EXE
(не Win32 .EXE или ошибка в образе .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Произошло нарушение совместного доступа. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Сопоставление имени файла
неполно или недопустимо.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Не удалось завершить транзакцию DDE:
истекло время ожидания запроса.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Сбой транзакции DDE.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Не удалось завершить транзакцию DDE,
поскольку обрабатывались
другие транзакции DDE.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Нет приложения, сопоставленного
с данным расширением имени файла.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Указанная библиотека динамической компоновки не найдена.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Произошла неизвестная ошибка (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Не удалось открыть ссылку:

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>Ошибка [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>Не удалось настроить сетевой интерфейс. Запустите программу с правами администратора или выберите другой интерфейс. (Правый щелчок -&gt; Параметры... -&gt; Сетевой интерфейс)</translation>
    </message>
</context>
<context>
    <name>DialogLocale</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A calendar month in the statistics: %1 the month&apos;s name, %2 its year.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <extracomment>A billing period in the statistics: its first and its last day.</extracomment>
        <translation>с %1 по %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>Не удалось экспортировать статистику в %1: %2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>%1 из %2 с %3.</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>Лимит данных исчерпан</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>Трафик этого месяца достиг лимита: %1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>Лимит данных почти исчерпан</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>Трафик этого месяца превысил %1 % лимита: %2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Статистика...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Справка в сети</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>Макс.: </translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>Тек.: </translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>Не удалось сохранить настройки в файл!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>Приём: </translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>Передача: </translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>Сегодня: получено %1, отправлено %2</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>Этот месяц: %1 из %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>Подсчёт не идёт: flowtally-capture не установлен</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>Подсчёт не идёт: flowtally-capture не запускается</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>Подсчёт не идёт: ни у одного интерфейса нет отслеживаемого адреса</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>Подсчёт не идёт: %1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>Подсчёт IPv6 не идёт: не удаётся следить за IPv6-адресами интерфейса (%1)</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>Потеряно датаграмм: %1</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>Потеряно датаграмм: %1</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>Подсчёт не идёт: у flowtally-capture нет права на захват (CAP_NET_RAW, а для счётчика в ядре ещё CAP_BPF)</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>Подсчёт не идёт: flowtally-capture не отвечает</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>Подсчёт не идёт: flowtally-capture завершился, ничего не посчитав</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>Расчётный месяц и лимит данных: </translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Без лимита</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>&amp;Лимит в месяц:</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>Месяц начинается &amp;числа:</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>&amp;Предупреждать при:</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>Не удалось загрузить значок</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>Выберите сетевой интерфейс из списка.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>Автозапуск</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>Сетевой интерфейс: </translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>Прозрачный текст</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>Учитывать IPv6</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>Запоминать положение</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Дни</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>&amp;Месяцы</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>&amp;График</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Экспорт...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1: получено %2, отправлено %3</translation>
    </message>
</context>
<context>
    <name>flowtally::StatsDlgRows</name>
    <message>
        <source>Total</source>
        <translation>Итого</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Дата</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Получено</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>Отправлено</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>Единицы: </translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>бит в секунду</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>байт в секунду</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>&amp;Скорость в:</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>&amp;Кило равно:</translation>
    </message>
</context>
</TS>
