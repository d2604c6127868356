<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CAboutDlg</name>
    <message>
        <location filename="../shell/about_dialog.cpp" line="11"/>
        <source>About Corvane</source>
        <translation>关于 Corvane</translation>
    </message>
    <message>
        <location filename="../shell/about_dialog.cpp" line="14"/>
        <source>Corvane, Version %1</source>
        <translation>Corvane，版本 %1</translation>
    </message>
</context>
<context>
    <name>CAttributeTableModel</name>
    <message>
        <location filename="../attribute_table/attribute_table_model.cpp" line="188"/>
        <source>The data set is no longer open.</source>
        <translation>数据集已关闭。</translation>
    </message>
    <message>
        <location filename="../attribute_table/attribute_table_model.cpp" line="207"/>
        <source>%1 has no field &quot;%2&quot;</source>
        <translation>%1 没有字段“%2”</translation>
    </message>
</context>
<context>
    <name>CAttributesTable</name>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="55"/>
        <source>Attribute Table</source>
        <translation>属性表</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="55"/>
        <source>Attribute Table - %1</source>
        <translation>属性表 - %1</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="58"/>
        <source>Where clause, e.g. NAME = &apos;Ashe&apos; OR AREA &lt; 0.1</source>
        <translation>查询条件，例如 NAME = &apos;Ashe&apos; OR AREA &lt; 0.1</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="89"/>
        <source>The data set is no longer open.</source>
        <translation>数据集已关闭。</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="102"/>
        <source>Filter:</source>
        <translation>筛选：</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="123"/>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="126"/>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="129"/>
        <source>Zoom to Selection</source>
        <translation>缩放至所选要素</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="169"/>
        <source>1 row</source>
        <translation>1 行</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="169"/>
        <source>%1 rows</source>
        <translation>%1 行</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="171"/>
        <source>%1 of %2 rows</source>
        <translation>%1 行（共 %2 行）</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="178"/>
        <source>Filter: %1</source>
        <translation>筛选：%1</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="194"/>
        <source>Sorting by %1...</source>
        <translation>正在按 %1 排序...</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="229"/>
        <source>Copying rows...</source>
        <translation>正在复制行...</translation>
    </message>
    <message>
        <location filename="../attribute_table/attributes_table.cpp" line="271"/>
        <source>Reading the selected features...</source>
        <translation>正在读取所选要素...</translation>
    </message>
</context>
<context>
    <name>CCorvaneApp</name>
    <message>
        <location filename="../shell/corvane_app.cpp" line="49"/>
        <source>Corvane, a map viewer</source>
        <translation>Corvane 地图浏览器</translation>
    </message>
    <message>
        <location filename="../shell/corvane_app.cpp" line="54"/>
        <source>The map document to open (.xml).</source>
        <translation>要打开的地图文档 (.xml)。</translation>
    </message>
    <message>
        <location filename="../shell/corvane_app.cpp" line="57"/>
        <source>Save a picture of the window and exit.</source>
        <translation>保存窗口截图后退出。</translation>
    </message>
    <message>
        <location filename="../shell/corvane_app.cpp" line="61"/>
        <source>The window&apos;s size (default 1024x768).</source>
        <translation>窗口大小（默认 1024x768）。</translation>
    </message>
    <message>
        <location filename="../shell/corvane_app.cpp" line="65"/>
        <source>A window to open over the main window: %1.</source>
        <translation>在主窗口上打开的窗口：%1。</translation>
    </message>
</context>
<context>
    <name>CCorvaneDoc</name>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="36"/>
        <source>Shapefiles</source>
        <translation>Shapefile 文件</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="37"/>
        <source>KVR rasters</source>
        <translation>KVR 栅格</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="38"/>
        <source>KSP vector files</source>
        <translation>KSP 矢量文件</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="39"/>
        <source>GeoTIFF images</source>
        <translation>GeoTIFF 影像</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="40"/>
        <source>ERDAS Imagine images</source>
        <translation>ERDAS Imagine 影像</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="41"/>
        <source>PNG images</source>
        <translation>PNG 图像</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="42"/>
        <source>MapInfo tables</source>
        <translation>MapInfo 表</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="43"/>
        <source>DXF drawings</source>
        <translation>DXF 图形</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="61"/>
        <source>Untitled</source>
        <translation>无标题</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="82"/>
        <source>All supported files (%1)</source>
        <translation>所有支持的文件 (%1)</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="110"/>
        <source>Cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="129"/>
        <source>%1 of the %2 layers of %3 could not be reopened</source>
        <translation>%3 的 %2 个图层中有 %1 个无法重新打开</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="146"/>
        <source>the file cannot be written</source>
        <translation>无法写入该文件</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="148"/>
        <source>Cannot save %1: %2</source>
        <translation>无法保存 %1：%2</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="167"/>
        <source>no layer can be made of it</source>
        <translation>无法由它创建图层</translation>
    </message>
    <message>
        <location filename="../shell/corvane_doc.cpp" line="170"/>
        <source>Cannot add %1: %2</source>
        <translation>无法添加 %1：%2</translation>
    </message>
</context>
<context>
    <name>CCorvaneView</name>
    <message>
        <location filename="../shell/corvane_view.cpp" line="75"/>
        <source>Layer &quot;%1&quot;: records unreadable: %2</source>
        <translation>图层“%1”：无法读取记录：%2</translation>
    </message>
</context>
<context>
    <name>CDialogProgress</name>
    <message>
        <location filename="../attribute_table/work_progress.cpp" line="15"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CFeatureRenderPage</name>
    <message>
        <location filename="../layer_properties/feature_render_page.cpp" line="35"/>
        <source>Simple Render</source>
        <translation>简单渲染</translation>
    </message>
    <message>
        <location filename="../layer_properties/feature_render_page.cpp" line="35"/>
        <source>Unique Render</source>
        <translation>唯一值渲染</translation>
    </message>
    <message>
        <location filename="../layer_properties/feature_render_page.cpp" line="41"/>
        <source>Render Type</source>
        <translation>渲染类型</translation>
    </message>
</context>
<context>
    <name>CHelpWindow</name>
    <message>
        <location filename="../shell/help_window.cpp" line="18"/>
        <source>Corvane Help</source>
        <translation>Corvane 帮助</translation>
    </message>
    <message>
        <location filename="../shell/help_window.cpp" line="33"/>
        <source>The help text is missing from this build.</source>
        <translation>此版本缺少帮助文本。</translation>
    </message>
</context>
<context>
    <name>CIdentifyPanel</name>
    <message>
        <location filename="../identify/identify_panel.cpp" line="14"/>
        <source>Field</source>
        <translation>字段</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="14"/>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="27"/>
        <source>Click on the map to identify features.</source>
        <translation>在地图上单击以识别要素。</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="35"/>
        <source>1 feature</source>
        <translation>1 个要素</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="35"/>
        <source>%1 features</source>
        <translation>%1 个要素</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="37"/>
        <source>1 raster pixel</source>
        <translation>1 个栅格像元</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="37"/>
        <source>%1 raster pixels</source>
        <translation>%1 个栅格像元</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="38"/>
        <source>No feature here.</source>
        <translation>此处没有要素。</translation>
    </message>
    <message>
        <location filename="../identify/identify_panel.cpp" line="54"/>
        <source>Feature %1</source>
        <translation>要素 %1</translation>
    </message>
    <message>
        <location filename="../identify/identify_query.cpp" line="71"/>
        <source>NoData</source>
        <translation>无数据</translation>
    </message>
    <message>
        <location filename="../identify/identify_query.cpp" line="86"/>
        <source>Pixel %1, %2</source>
        <translation>像元 %1, %2</translation>
    </message>
    <message>
        <location filename="../identify/identify_query.cpp" line="90"/>
        <source>Band %1</source>
        <translation>波段 %1</translation>
    </message>
</context>
<context>
    <name>CLayerGeneralPage</name>
    <message>
        <location filename="../layer_properties/layer_general_page.cpp" line="17"/>
        <source>Visible</source>
        <translation>可见</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_general_page.cpp" line="18"/>
        <source>Show layer all scales</source>
        <translation>在所有比例尺下显示图层</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_general_page.cpp" line="19"/>
        <source>Don&apos;t show layer when zoomed:</source>
        <translation>缩放超出以下范围时不显示图层：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_general_page.cpp" line="24"/>
        <source>Layer Name:</source>
        <translation>图层名称：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_general_page.cpp" line="25"/>
        <source>Scale Range</source>
        <translation>比例尺范围</translation>
    </message>
</context>
<context>
    <name>CLayerIndexsPage</name>
    <message>
        <location filename="../layer_properties/layer_indexs_page.cpp" line="18"/>
        <source>Fields</source>
        <translation>字段</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_indexs_page.cpp" line="65"/>
        <source>Building indexes...</source>
        <translation>正在建立索引...</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_indexs_page.cpp" line="78"/>
        <source>Could not build the index of %1.</source>
        <translation>无法建立 %1 的索引。</translation>
    </message>
</context>
<context>
    <name>CLayerLabelPage</name>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="18"/>
        <source>Style:</source>
        <translation>样式：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="21"/>
        <source>Show label all scales</source>
        <translation>在所有比例尺下显示标注</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="22"/>
        <source>Don&apos;t show label when zoomed:</source>
        <translation>缩放超出以下范围时不显示标注：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="31"/>
        <source>Label Field:</source>
        <translation>标注字段：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="33"/>
        <source>Scale Range</source>
        <translation>比例尺范围</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="52"/>
        <source>Normal</source>
        <translation>常规</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="52"/>
        <source>Along</source>
        <translation>沿线</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_label_page.cpp" line="52"/>
        <source>Separation</source>
        <translation>分散</translation>
    </message>
</context>
<context>
    <name>CLayerList</name>
    <message>
        <location filename="../shell/layer_list.cpp" line="254"/>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="301"/>
        <source>%1 (unavailable)</source>
        <translation>%1（不可用）</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="302"/>
        <source>The data of this layer could not be reopened: %1
The layer is kept and saved with the map.</source>
        <translation>此图层的数据无法重新打开：%1
该图层仍保留，并随地图一起保存。</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="304"/>
        <source>no data file named</source>
        <translation>未指定数据文件</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="337"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="380"/>
        <source>Band 1</source>
        <translation>波段 1</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="382"/>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="384"/>
        <source>%1 bands</source>
        <translation>%1 个波段</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="548"/>
        <source>Remove the layer %1 from the map?</source>
        <translation>从地图中移除图层 %1？</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="691"/>
        <source>Open Attributes Table</source>
        <translation>打开属性表</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="694"/>
        <source>Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="695"/>
        <source>Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="697"/>
        <location filename="../shell/layer_list.cpp" line="707"/>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="699"/>
        <location filename="../shell/layer_list.cpp" line="704"/>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
    <message>
        <location filename="../shell/layer_list.cpp" line="701"/>
        <source>Zoom to Layer</source>
        <translation>缩放至图层</translation>
    </message>
</context>
<context>
    <name>CLayerProperty</name>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="21"/>
        <source>Layer Properties</source>
        <translation>图层属性</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="41"/>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="42"/>
        <source>Source</source>
        <translation>数据源</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="46"/>
        <source>Label</source>
        <translation>标注</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="47"/>
        <source>Render</source>
        <translation>符号系统</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_property.cpp" line="48"/>
        <source>Indexes</source>
        <translation>索引</translation>
    </message>
</context>
<context>
    <name>CLayerSourcePage</name>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="64"/>
        <source>Extent</source>
        <translation>范围</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="66"/>
        <source>Top:</source>
        <translation>上：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="68"/>
        <source>Left:</source>
        <translation>左：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="70"/>
        <source>Right:</source>
        <translation>右：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="72"/>
        <source>Bottom:</source>
        <translation>下：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="75"/>
        <source>Data Source</source>
        <translation>数据源</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="100"/>
        <source>DataType:</source>
        <translation>数据类型：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="100"/>
        <source>DataDir:</source>
        <translation>数据目录：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="101"/>
        <source>DataName:</source>
        <translation>数据名称：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="108"/>
        <source>Coordinate System:</source>
        <translation>坐标系：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="118"/>
        <source>File:</source>
        <translation>文件：</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="119"/>
        <source>Size:%1 x %2 pixels</source>
        <translation>大小：%1 x %2 像素</translation>
    </message>
    <message>
        <location filename="../layer_properties/layer_source_page.cpp" line="120"/>
        <source>Bands:%1</source>
        <translation>波段数：%1</translation>
    </message>
</context>
<context>
    <name>CLineSymbolPage</name>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="46"/>
        <source>Simple Pen</source>
        <translation>简单线</translation>
    </message>
</context>
<context>
    <name>CLongWork</name>
    <message>
        <location filename="../layer_properties/long_work.cpp" line="65"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <location filename="../shell/main_frame.cpp" line="57"/>
        <location filename="../shell/main_frame.cpp" line="138"/>
        <source>Add Data</source>
        <translation>添加数据</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="132"/>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="133"/>
        <source>&amp;Open...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="134"/>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="135"/>
        <source>Save &amp;As...</source>
        <translation>另存为(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="136"/>
        <source>Add &amp;Data...</source>
        <translation>添加数据(&amp;D)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="137"/>
        <source>Add layers from data files to the map</source>
        <translation>从数据文件向地图添加图层</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="139"/>
        <source>&amp;Export Map Image...</source>
        <translation>导出地图图片(&amp;E)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="140"/>
        <source>&amp;Print...</source>
        <translation>打印(&amp;P)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="141"/>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="142"/>
        <source>Print Pre&amp;view</source>
        <translation>打印预览(&amp;V)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="143"/>
        <source>P&amp;rint Setup...</source>
        <translation>打印设置(&amp;R)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="144"/>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="151"/>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="152"/>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="153"/>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="154"/>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="160"/>
        <source>&amp;Toolbar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="161"/>
        <source>&amp;Status Bar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="162"/>
        <source>Layer List</source>
        <translation>图层列表</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="163"/>
        <source>Zoom to &amp;Full Extent</source>
        <translation>全图显示(&amp;F)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="164"/>
        <source>Corvane &amp;Help</source>
        <translation>Corvane 帮助(&amp;H)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="165"/>
        <source>&amp;About Corvane...</source>
        <translation>关于 Corvane(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="173"/>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="174"/>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="175"/>
        <source>Pan</source>
        <translation>平移</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="176"/>
        <location filename="../shell/main_frame.cpp" line="293"/>
        <source>Identify</source>
        <translation>识别</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="189"/>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="205"/>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="213"/>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="220"/>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="226"/>
        <source>Standard</source>
        <translation>标准</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="240"/>
        <source>Map Tools</source>
        <translation>地图工具</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="272"/>
        <location filename="../shell/main_frame.cpp" line="460"/>
        <location filename="../shell/main_frame.cpp" line="515"/>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="277"/>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="401"/>
        <source>Save changes to %1?</source>
        <translation>是否保存对“%1”的更改？</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="440"/>
        <location filename="../shell/main_frame.cpp" line="475"/>
        <source>Corvane maps (*.xml)</source>
        <translation>Corvane 地图 (*.xml)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="520"/>
        <source>Export Map Image</source>
        <translation>导出地图图片</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="520"/>
        <source>PNG images (*.png)</source>
        <translation>PNG 图像 (*.png)</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="530"/>
        <source>Cannot write the map image %1.</source>
        <translation>无法写入地图图片 %1。</translation>
    </message>
    <message>
        <location filename="../shell/main_frame.cpp" line="667"/>
        <source>Recent Files</source>
        <translation>最近的文件</translation>
    </message>
</context>
<context>
    <name>CMapCRSPage</name>
    <message>
        <location filename="../map_properties/map_crs_page.cpp" line="21"/>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <location filename="../map_properties/map_crs_page.cpp" line="23"/>
        <source>Coordinate System</source>
        <translation>坐标系</translation>
    </message>
</context>
<context>
    <name>CMapGeneralPage</name>
    <message>
        <location filename="../map_properties/map_general_page.cpp" line="33"/>
        <source>Dodge Labels</source>
        <translation>标注避让</translation>
    </message>
    <message>
        <location filename="../map_properties/map_general_page.cpp" line="48"/>
        <source>Rotation:</source>
        <translation>旋转角度：</translation>
    </message>
</context>
<context>
    <name>CMapPrinting</name>
    <message>
        <location filename="../shell/map_printing.cpp" line="26"/>
        <source>The printer cannot be started.</source>
        <translation>无法启动打印机。</translation>
    </message>
    <message>
        <location filename="../shell/map_printing.cpp" line="46"/>
        <source>There is not enough memory to draw the page.</source>
        <translation>内存不足，无法绘制页面。</translation>
    </message>
    <message>
        <location filename="../shell/map_printing.cpp" line="56"/>
        <source>The page could not be drawn.</source>
        <translation>无法绘制页面。</translation>
    </message>
</context>
<context>
    <name>CMapProperty</name>
    <message>
        <location filename="../map_properties/map_property.cpp" line="15"/>
        <source>Map Properties</source>
        <translation>地图属性</translation>
    </message>
    <message>
        <location filename="../map_properties/map_property.cpp" line="19"/>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <location filename="../map_properties/map_property.cpp" line="20"/>
        <source>Coordinate System</source>
        <translation>坐标系</translation>
    </message>
</context>
<context>
    <name>CMarkerFont</name>
    <message>
        <location filename="../symbol_editor/marker_font.cpp" line="43"/>
        <source>Font Name:</source>
        <translation>字体名称：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_font.cpp" line="46"/>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_font.cpp" line="48"/>
        <source>Index:</source>
        <translation>字符索引：</translation>
    </message>
</context>
<context>
    <name>CMessageBar</name>
    <message>
        <location filename="../shell/message_bar.cpp" line="35"/>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message numerus="yes">
        <location filename="../shell/message_bar.cpp" line="57"/>
        <source>and %n more</source>
        <translation>
            <numerusform>另外还有 %n 条</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CPointSymbolPage</name>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="70"/>
        <source>Simple Marker</source>
        <translation>简单标记</translation>
    </message>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="71"/>
        <source>Bmp Marker</source>
        <translation>位图标记</translation>
    </message>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="72"/>
        <source>Font Marker</source>
        <translation>字体标记</translation>
    </message>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="118"/>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
</context>
<context>
    <name>CPolygonSymbolPage</name>
    <message>
        <location filename="../symbol_editor/symbol_pages.cpp" line="61"/>
        <source>Solid Brush</source>
        <translation>实心填充</translation>
    </message>
</context>
<context>
    <name>CScaleRangeControls</name>
    <message>
        <location filename="../layer_properties/scale_range_controls.cpp" line="27"/>
        <source>Current Scale:</source>
        <translation>当前比例尺：</translation>
    </message>
    <message>
        <location filename="../layer_properties/scale_range_controls.cpp" line="31"/>
        <source>Out beyond:</source>
        <translation>缩小超过：</translation>
    </message>
    <message>
        <location filename="../layer_properties/scale_range_controls.cpp" line="33"/>
        <source>(minimum scale)</source>
        <translation>（最小比例尺）</translation>
    </message>
    <message>
        <location filename="../layer_properties/scale_range_controls.cpp" line="34"/>
        <source>In beyond:</source>
        <translation>放大超过：</translation>
    </message>
    <message>
        <location filename="../layer_properties/scale_range_controls.cpp" line="36"/>
        <source>(maximum scale)</source>
        <translation>（最大比例尺）</translation>
    </message>
</context>
<context>
    <name>CSimpleRenderPage</name>
    <message>
        <location filename="../layer_properties/simple_render_page.cpp" line="26"/>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
</context>
<context>
    <name>CStatusTexts</name>
    <message>
        <location filename="../shell/status_texts.cpp" line="51"/>
        <source>degrees</source>
        <translation>度</translation>
    </message>
</context>
<context>
    <name>CSymbolDlg</name>
    <message>
        <location filename="../symbol_editor/symbol_dlg.cpp" line="31"/>
        <source>Symbol Property Editor</source>
        <translation>符号属性编辑器</translation>
    </message>
    <message>
        <location filename="../symbol_editor/symbol_dlg.cpp" line="46"/>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <location filename="../symbol_editor/symbol_dlg.cpp" line="54"/>
        <source>Properties</source>
        <translation>属性</translation>
    </message>
</context>
<context>
    <name>CSymbolEditor</name>
    <message>
        <location filename="../symbol_editor/editor_hooks.cpp" line="41"/>
        <source>bmp file (*.bmp)</source>
        <translation>BMP 文件 (*.bmp)</translation>
    </message>
    <message>
        <location filename="../symbol_editor/element_pages.cpp" line="19"/>
        <source>Width:</source>
        <translation>宽度：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/element_pages.cpp" line="21"/>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/font_property.cpp" line="35"/>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <location filename="../symbol_editor/font_property.cpp" line="38"/>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/font_property.cpp" line="40"/>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/font_property.cpp" line="42"/>
        <location filename="../symbol_editor/pen_brush_pages.cpp" line="87"/>
        <source>Color:</source>
        <translation>颜色：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_bmp.cpp" line="24"/>
        <source>Select Bmp File</source>
        <translation>选择 BMP 文件</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_bmp.cpp" line="35"/>
        <source>Alpha Color:</source>
        <translation>透明色：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="27"/>
        <source>Elliptical</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="28"/>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="29"/>
        <source>Line</source>
        <translation>线</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="30"/>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="86"/>
        <source>Edit Brush</source>
        <translation>编辑填充</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="87"/>
        <source>Element</source>
        <translation>图元</translation>
    </message>
    <message>
        <location filename="../symbol_editor/marker_simple.cpp" line="99"/>
        <source>Style:</source>
        <translation>样式：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/pen_brush_pages.cpp" line="31"/>
        <source>OutLine Color:</source>
        <translation>轮廓颜色：</translation>
    </message>
    <message>
        <location filename="../symbol_editor/pen_brush_pages.cpp" line="32"/>
        <source>OutLine Width:</source>
        <translation>轮廓宽度：</translation>
    </message>
</context>
<context>
    <name>CUniqueRenderPage</name>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="63"/>
        <source>Value Field</source>
        <translation>值字段</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="84"/>
        <source>Add All Values</source>
        <translation>添加所有值</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="85"/>
        <source>Add Values...</source>
        <translation>添加值...</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="86"/>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="87"/>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="128"/>
        <location filename="../layer_properties/unique_render_page.cpp" line="140"/>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="296"/>
        <source>%1 values were found. Add them all?</source>
        <translation>共找到 %1 个值。是否全部添加？</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="303"/>
        <source>Add values finished.</source>
        <translation>添加值完成。</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="308"/>
        <source>Reading the values...</source>
        <translation>正在读取值...</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="345"/>
        <source>No value was selected!</source>
        <translation>未选择任何值！</translation>
    </message>
    <message>
        <location filename="../layer_properties/unique_render_page.cpp" line="349"/>
        <source>Default value can not be removed!</source>
        <translation>默认值不能移除！</translation>
    </message>
</context>
<context>
    <name>CValueList</name>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="76"/>
        <source>Complete List</source>
        <translation>完整列表</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="78"/>
        <source>Values</source>
        <translation>值</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="95"/>
        <source>Select the value(s) to add:</source>
        <translation>选择要添加的值：</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="107"/>
        <source>New Value</source>
        <translation>新值</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="109"/>
        <source>Add to list</source>
        <translation>添加到列表</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_list.cpp" line="121"/>
        <source>Reading the values...</source>
        <translation>正在读取值...</translation>
    </message>
</context>
<context>
    <name>CValueRowModel</name>
    <message>
        <location filename="../layer_properties/value_row_model.cpp" line="28"/>
        <source>Symbol</source>
        <translation>符号</translation>
    </message>
    <message>
        <location filename="../layer_properties/value_row_model.cpp" line="29"/>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
</TS>
